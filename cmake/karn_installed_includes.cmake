# Run by the installer: the installed headers below KARN_INSTALLED_HEADERS include each other
# as "karn/lib/..." and "karn/platform/..." instead of the tree's "lib/..." and "platform/...".
file(GLOB_RECURSE headers "${KARN_INSTALLED_HEADERS}/*.h")
foreach(header IN LISTS headers)
  file(READ "${header}" text)
  string(REGEX REPLACE "(^|\n)#include \"(lib|platform)/" "\\1#include \"karn/\\2/" changed "${text}")
  if(NOT changed STREQUAL text)
    file(WRITE "${header}" "${changed}")
  endif()
endforeach()
