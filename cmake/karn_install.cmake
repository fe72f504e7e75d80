# Installation, in CMake's standard directories (GNUInstallDirs). Nothing here lists a module,
# a header or a program: when the whole tree is configured, the installer looks at what the
# tree holds and installs
#   - every executable of apps/ into bin/ (component "programs"), with its manual page
#     packaging/man/NAME.1 and, when there is one, its desktop entry
#     packaging/desktop/NAME.desktop and the icons that packaging/ makes for it;
#   - every library of a module folder lib/MODULE (component "development"), and every
#     library it links (platform/, device/ and generated ones), as static archives; each is
#     an imported target Karn::NAME of the CMake package Karn and a pkg-config module
#     karn-NAME (NAME is the target's name without karn_, underscores as hyphens there);
#   - the public headers: every header in the folders of a module library's sources, except
#     those the module names with karn_private_headers and test doubles, and every header
#     they include, under include/karn/ with their repository paths
#     (#include "lib/console/console.h").
# A module library without a flavour in its name whose link set holds one flavour's platform
# libraries carries that flavour in its exported name (karn_graph links platform/win32's
# DirectDraw: Karn::graph_win32).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KARN_INCLUDE_DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/karn")
set(KARN_CMAKE_DESTINATION "${CMAKE_INSTALL_LIBDIR}/cmake/Karn")
set(KARN_PKGCONFIG_DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# Headers of this folder that a program does not include: they stay out of the installation.
function(karn_private_headers)
  foreach(header IN LISTS ARGN)
    get_filename_component(path "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY KARN_PRIVATE_HEADERS "${path}")
  endforeach()
endfunction()

# The icon files of PROGRAM, one PNG per size (SIZES and FILES in the same order); installed
# with the program's desktop entry.
function(karn_program_icons program)
  cmake_parse_arguments(ARG "" "" "SIZES;FILES" ${ARGN})
  set_property(GLOBAL PROPERTY KARN_ICON_SIZES_${program} ${ARG_SIZES})
  set_property(GLOBAL PROPERTY KARN_ICON_FILES_${program} ${ARG_FILES})
endfunction()

# Test doubles (*_fake libraries, fake_*.h and *_fake.h headers) are never installed.
function(_karn_is_module_library target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_filename_component(parent "${dir}" DIRECTORY)
  if(parent STREQUAL "${CMAKE_SOURCE_DIR}/lib" AND NOT target MATCHES "_fake$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The project's libraries that linking TARGETS brings in, TARGETS included.
function(_karn_link_closure out)
  get_property(all GLOBAL PROPERTY KARN_LIBRARIES)
  set(result)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue target)
    if(target IN_LIST result)
      continue()
    endif()
    list(APPEND result ${target})
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link IN_LIST all)
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_karn_export_name target closure out)
  string(REGEX REPLACE "^karn_" "" name "${target}")
  _karn_is_module_library(${target} module)
  if(module AND NOT name MATCHES "_(os2|win32)(_|$)")
    set(flavours)
    foreach(library IN LISTS closure)
      if(library MATCHES "_(os2|win32)(_|$)")
        list(APPEND flavours ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES flavours)
    list(LENGTH flavours count)
    if(count EQUAL 1)
      set(name "${name}_${flavours}")
    endif()
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# What an outside link item needs: REQUIRES (pkg-config modules), LIBS (linker flags) and
# FIND (the lines KarnConfig.cmake runs so that the item exists for a consumer).
function(_karn_external_link item requires libs find)
  set(r)
  set(l)
  set(f)
  if(item STREQUAL "Threads::Threads")
    set(l "-pthread")
    set(f "find_dependency(Threads)")
  elseif(item MATCHES "^SDL2::")
    set(r "sdl2")
    set(f "find_dependency(SDL2)")
  elseif(item STREQUAL "X11::X11" OR item STREQUAL "X11::xcb")
    string(REPLACE "X11::" "" r "${item}")
    string(TOLOWER "${r}" r)
    set(f "find_dependency(X11)")
  elseif(item MATCHES "^PkgConfig::(.+)$")
    set(variable "${CMAKE_MATCH_1}")
    string(TOLOWER "${variable}" r)
    set(f "find_dependency(PkgConfig)\nif(NOT TARGET ${item})\n  pkg_check_modules(${variable} REQUIRED IMPORTED_TARGET ${r})\nendif()")
  elseif(item MATCHES "::|^\\$<")
    message(FATAL_ERROR "Installed libraries link ${item}: say in cmake/karn_install.cmake "
                        "how a program that uses the installed library finds it.")
  elseif(item MATCHES "^-" OR IS_ABSOLUTE "${item}")
    set(l "${item}")
  else()
    set(l "-l${item}")
  endif()
  set(${requires} "${r}" PARENT_SCOPE)
  set(${libs} "${l}" PARENT_SCOPE)
  set(${find} "${f}" PARENT_SCOPE)
endfunction()

# The headers HEADERS include from the repository, recursively, HEADERS included.
function(_karn_include_closure out)
  set(result)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue header)
    if(header IN_LIST result)
      continue()
    endif()
    list(APPEND result "${header}")
    file(STRINGS "${header}" lines REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS "${CMAKE_SOURCE_DIR}/${included}")
        list(APPEND queue "${CMAKE_SOURCE_DIR}/${included}")
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_karn_public_headers modules out)
  get_property(private GLOBAL PROPERTY KARN_PRIVATE_HEADERS)
  set(headers)
  foreach(target IN LISTS modules)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
      get_filename_component(folder "${path}" DIRECTORY)
      file(RELATIVE_PATH inside "${CMAKE_SOURCE_DIR}" "${folder}")
      if(inside MATCHES "^\\.\\.")
        continue()  # generated in the build tree
      endif()
      file(GLOB found "${folder}/*.h")
      list(FILTER found EXCLUDE REGEX "/fake_[^/]*\\.h$|_fake\\.h$")
      list(APPEND headers ${found})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  if(private)
    list(REMOVE_ITEM headers ${private})
  endif()
  _karn_include_closure(closure ${headers})
  list(SORT closure)
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

function(_karn_install_library_package)
  get_property(all GLOBAL PROPERTY KARN_LIBRARIES)
  set(modules)
  foreach(target IN LISTS all)
    _karn_is_module_library(${target} module)
    if(module)
      list(APPEND modules ${target})
    endif()
  endforeach()
  _karn_link_closure(installed ${modules})

  set(find_lines)
  foreach(target IN LISTS installed)
    _karn_link_closure(closure ${target})
    _karn_export_name(${target} "${closure}" name)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)

    # The pkg-config module: project libraries it links are required modules, so that
    # `pkg-config --libs` lists every archive a static link needs, in order.
    string(REPLACE "_" "-" module "karn-${name}")
    set(requires)
    set(libs "-L\${libdir} -l${target}")
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(NOT link)
        continue()
      elseif(link IN_LIST all)
        _karn_link_closure(link_closure ${link})
        _karn_export_name(${link} "${link_closure}" link_name)
        string(REPLACE "_" "-" link_module "karn-${link_name}")
        list(APPEND requires ${link_module})
      else()
        _karn_external_link("${link}" r l f)
        list(APPEND requires ${r})
        if(l)
          string(APPEND libs " ${l}")
        endif()
        if(f)
          list(APPEND find_lines "${f}")
        endif()
        if(r)
          set_property(GLOBAL APPEND PROPERTY KARN_EXTERNAL_MODULES ${r})
        endif()
      endif()
    endforeach()
    list(JOIN requires " " requires)
    # Written at install time, when the prefix is known (cmake --install --prefix, CPack).
    set(template "${CMAKE_BINARY_DIR}/pkgconfig/${module}.pc.in")
    file(WRITE "${template}"
      "prefix=@KARN_INSTALL_PREFIX@\n"
      "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}\n"
      "includedir=\${prefix}/${KARN_INCLUDE_DESTINATION}\n"
      "\n"
      "Name: ${module}\n"
      "Description: Karn library, ${name} (static; compile with -std=c++20)\n"
      "Version: ${PROJECT_VERSION}\n"
      "Requires: ${requires}\n"
      "Libs: ${libs}\n"
      "Cflags: -I\${includedir}\n")
    set(pc "${KARN_PKGCONFIG_DESTINATION}/${module}.pc")
    install(CODE "
      set(KARN_INSTALL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
      message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${pc}\")
      configure_file(\"${template}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${pc}\" @ONLY)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${pc}\")"
      COMPONENT development)
  endforeach()

  install(TARGETS ${installed} EXPORT KarnTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development
    INCLUDES DESTINATION "${KARN_INCLUDE_DESTINATION}")
  install(EXPORT KarnTargets NAMESPACE Karn:: DESTINATION "${KARN_CMAKE_DESTINATION}"
    COMPONENT development)

  list(REMOVE_DUPLICATES find_lines)
  list(JOIN find_lines "\n" find_text)
  set(config "${CMAKE_BINARY_DIR}/cmake/KarnConfig.cmake")
  file(WRITE "${config}"
    "# The Karn library: one imported target per module and flavour (Karn::console_os2,\n"
    "# Karn::timing_os2, ...), static, each linking what it needs.\n"
    "include(CMakeFindDependencyMacro)\n"
    "${find_text}\n"
    "include(\"\${CMAKE_CURRENT_LIST_DIR}/KarnTargets.cmake\")\n")
  write_basic_package_version_file("${CMAKE_BINARY_DIR}/cmake/KarnConfigVersion.cmake"
    VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
  install(FILES "${config}" "${CMAKE_BINARY_DIR}/cmake/KarnConfigVersion.cmake"
    DESTINATION "${KARN_CMAKE_DESTINATION}" COMPONENT development)

  _karn_public_headers("${modules}" headers)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH path "${CMAKE_SOURCE_DIR}" "${header}")
    get_filename_component(folder "${path}" DIRECTORY)
    install(FILES "${header}" DESTINATION "${KARN_INCLUDE_DESTINATION}/${folder}"
      COMPONENT development)
  endforeach()
endfunction()

function(_karn_install_programs)
  set(packaging "${CMAKE_SOURCE_DIR}/packaging")
  file(GLOB folders LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/apps/*")
  set(pages)
  foreach(folder IN LISTS folders)
    if(NOT EXISTS "${folder}/CMakeLists.txt")
      continue()
    endif()
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(program IN LISTS targets)
      get_target_property(type ${program} TYPE)
      if(NOT type STREQUAL "EXECUTABLE")
        continue()
      endif()
      install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT programs)

      set(page "${packaging}/man/${program}.1")
      if(NOT EXISTS "${page}")
        message(FATAL_ERROR "The program ${program} has no manual page ${page}.")
      endif()
      # Installed compressed, as Debian keeps manual pages.
      set(packed "${CMAKE_BINARY_DIR}/man/${program}.1.gz")
      add_custom_command(OUTPUT "${packed}"
        COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${page}" "${packed}"
        DEPENDS "${page}"
        VERBATIM)
      list(APPEND pages "${packed}")
      install(FILES "${packed}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT programs)

      set(entry "${packaging}/desktop/${program}.desktop")
      if(EXISTS "${entry}")
        install(FILES "${entry}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
          COMPONENT programs)
        get_property(sizes GLOBAL PROPERTY KARN_ICON_SIZES_${program})
        get_property(icons GLOBAL PROPERTY KARN_ICON_FILES_${program})
        foreach(size icon IN ZIP_LISTS sizes icons)
          install(FILES "${icon}" RENAME "${program}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            COMPONENT programs)
        endforeach()
      endif()
    endforeach()
  endforeach()
  add_custom_target(karn_manual_pages ALL DEPENDS ${pages})
endfunction()

function(_karn_install_everything)
  _karn_install_library_package()
  _karn_install_programs()
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _karn_install_everything)
