# Quick local Debian packages, made by CPack from the install rules (make package). The
# packages for a Debian archive come from the source package in debian/
# (dpkg-buildpackage), which scripts/check-install builds and checks with lintian.
#   karn         the programs, their manual pages, scribble's desktop entry and icons;
#                its dependencies are read from the shared libraries the programs link
#   libkarn-dev  the static archives, headers, CMake package and pkg-config modules
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karn)
set(CPACK_PACKAGE_VENDOR "Karn")
set(CPACK_PACKAGE_CONTACT "Karn developers <karn-devel@lists.example.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# Each package's description is its component's: the first line is the summary.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME karn)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
  "graphics, console and timing demonstration programs
vecbench times three dot-product kernels (portable code, plain x86, MMX);
tickview shows processor facts and two running timers in a terminal;
scribble is a 256-colour paint program in a window.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkarn-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# A static archive needs at link time what its library links: the -dev packages of the
# pkg-config modules the installed library requires.
set(dev_depends pkg-config)
get_property(external GLOBAL PROPERTY KARN_EXTERNAL_MODULES)
list(REMOVE_DUPLICATES external)
foreach(module IN LISTS external)
  if(module STREQUAL "sdl2")
    list(APPEND dev_depends libsdl2-dev)
  elseif(module MATCHES "^(x11|x11-xcb)$")
    list(APPEND dev_depends lib${module}-dev)
  elseif(module STREQUAL "xcb")
    list(APPEND dev_depends libxcb1-dev)
  elseif(module STREQUAL "libmd")
    list(APPEND dev_depends libmd-dev)
  else()
    message(FATAL_ERROR "The installed library requires ${module}: name its Debian -dev "
                        "package in packaging/debian.cmake.")
  endif()
endforeach()
list(JOIN dev_depends ", " CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "Karn library: static archives and headers
The run-time, timing, console (OS/2 and Windows flavours), graphics and
sound modules of the Karn library, as static archives with their headers,
a CMake package (find_package(Karn)) and pkg-config modules.")

include(CPack)
