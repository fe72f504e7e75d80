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
#   - one archive per flavour with all of the above for that flavour: Karn::os2 and
#     Karn::win32, pkg-config modules karn-os2 and karn-win32;
#   - the public headers: the api file set of every installed library, include/karn/*.h
#     (#include <karn/console.h>), and the HEADERS file set they include, under include/karn/
#     with their repository paths (include/karn/lib/console/console.h).
# A module library without a flavour in its name whose link set holds one flavour's platform
# libraries carries that flavour in its exported name (karn_graph links platform/win32's
# DirectDraw: Karn::graph_win32).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KARN_INCLUDE_DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/karn")
set(KARN_CMAKE_DESTINATION "${CMAKE_INSTALL_LIBDIR}/cmake/Karn")
set(KARN_PKGCONFIG_DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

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

# What an outside link item needs: REQUIRES (pkg-config modules), LIBS (linker flags), FIND
# (the lines KarnConfig.cmake runs so that the item exists for a consumer) and PACKAGE (the
# Debian package that gives a program what it links, for libkarn-dev's dependencies). SDL2 is
# named in LIBS, not required: pkg-config would hand its compiler flags to every program,
# and no installed header includes SDL.
function(_karn_external_link item requires libs find package)
  set(r)
  set(l)
  set(f)
  set(p)
  if(item STREQUAL "Threads::Threads")
    set(l "-pthread")
    set(f "find_dependency(Threads)")
  elseif(item MATCHES "^SDL2::")
    set(l "-lSDL2")
    set(f "find_dependency(SDL2)")
    set(p libsdl2-dev)
  elseif(item MATCHES "^X11::(X11|X11_xcb|xcb)$")
    # FindX11's targets by their pkg-config names: X11::X11 x11, X11::X11_xcb x11-xcb, X11::xcb xcb.
    string(TOLOWER "${CMAKE_MATCH_1}" r)
    string(REPLACE "_" "-" r "${r}")
    set(f "find_dependency(X11)")
    set(p "lib${r}-dev")
    string(REPLACE "libxcb-dev" "libxcb1-dev" p "${p}")
  elseif(item MATCHES "::|^\\$<")
    message(FATAL_ERROR "Installed libraries link ${item}: say in cmake/karn_install.cmake "
                        "how a program that uses the installed library finds it.")
  elseif(item MATCHES "^-")
    set(l "${item}")
  elseif(item STREQUAL "z")
    set(l "-lz")
    set(p zlib1g-dev)
  elseif(item STREQUAL "civetweb")
    set(l "-lcivetweb")
    set(p libcivetweb-dev)
  elseif(item STREQUAL "md")
    set(l "-lmd")
    set(p libmd-dev)
  elseif(item MATCHES "^(dl|rt|m)$")
    set(l "-l${item}")  # the C library's
  else()
    message(FATAL_ERROR "Installed libraries link ${item}: say in cmake/karn_install.cmake "
                        "which Debian package gives it.")
  endif()
  set(${requires} "${r}" PARENT_SCOPE)
  set(${libs} "${l}" PARENT_SCOPE)
  set(${find} "${f}" PARENT_SCOPE)
  set(${package} "${p}" PARENT_SCOPE)
endfunction()

# The project's libraries that linking TARGETS brings in, TARGETS included, each before the
# libraries it links: the order of a static link.
function(_karn_link_order out)
  get_property(all GLOBAL PROPERTY KARN_LIBRARIES)
  set(done)
  set(order)
  # Depth first; a library goes in once everything it links is in.
  set(stack)
  foreach(target IN LISTS ARGN)
    list(APPEND stack "enter:${target}")
  endforeach()
  list(REVERSE stack)
  while(stack)
    list(POP_BACK stack entry)
    string(REGEX REPLACE "^(enter|leave):" "" target "${entry}")
    if(entry MATCHES "^leave:")
      list(PREPEND order ${target})
      continue()
    endif()
    if(target IN_LIST done)
      continue()
    endif()
    list(APPEND done ${target})
    list(APPEND stack "leave:${target}")
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link IN_LIST all AND NOT link IN_LIST done)
        list(APPEND stack "enter:${link}")
      endif()
    endforeach()
  endwhile()
  set(${out} ${order} PARENT_SCOPE)
endfunction()

# What linking the project's libraries TARGETS needs from outside: REQUIRES (pkg-config
# modules), LIBS (linker flags), FIND (KarnConfig.cmake's lines), PACKAGES (Debian packages).
function(_karn_external_needs out_requires out_libs out_find out_packages)
  get_property(all GLOBAL PROPERTY KARN_LIBRARIES)
  set(requires)
  set(libs)
  set(find)
  set(packages)
  foreach(target IN LISTS ARGN)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(NOT link OR link IN_LIST all)
        continue()
      endif()
      _karn_external_link("${link}" r l f p)
      list(APPEND requires ${r})
      list(APPEND libs ${l})
      list(APPEND find "${f}")
      list(APPEND packages ${p})
    endforeach()
  endforeach()
  foreach(list IN ITEMS requires libs find packages)
    list(REMOVE_DUPLICATES ${list})
    list(REMOVE_ITEM ${list} "")
  endforeach()
  set(${out_requires} ${requires} PARENT_SCOPE)
  set(${out_libs} ${libs} PARENT_SCOPE)
  set(${out_find} ${find} PARENT_SCOPE)
  set(${out_packages} ${packages} PARENT_SCOPE)
endfunction()

# A program that links the installed library takes what the library links from outside at
# link time only: SDL's and X's compiler flags stay out of its compilation.
function(_karn_link_only_outside target)
  get_property(all GLOBAL PROPERTY KARN_LIBRARIES)
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT links)
    return()
  endif()
  set(result)
  foreach(link IN LISTS links)
    if(link MATCHES "::" AND NOT link IN_LIST all)
      list(APPEND result "$<LINK_ONLY:${link}>")
    else()
      list(APPEND result "${link}")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${result}")
endfunction()

# Writes the pkg-config module MODULE at install time, when the prefix is known
# (cmake --install --prefix, CPack, dh_auto_install).
function(_karn_install_pkgconfig module description requires libs)
  set(template "${CMAKE_BINARY_DIR}/pkgconfig/${module}.pc.in")
  file(WRITE "${template}"
    "prefix=@KARN_INSTALL_PREFIX@\n"
    "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}\n"
    "includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}\n"
    "\n"
    "Name: ${module}\n"
    "Description: Karn library, ${description} (static; compile with -std=c++20)\n"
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
endfunction()

# One archive per flavour, libkarn_FLAVOUR.a, that holds every module of the flavour and
# everything they link: the target Karn::FLAVOUR and the pkg-config module karn-FLAVOUR, one
# link flag plus what the system gives (SDL2, threads, the dynamic loader). The flavour's
# mark (lib/runtime/flavour_mark.h) is its first member, so that a program linking both
# flavours hears of that first. OUT is the list of these targets.
function(_karn_flavour_libraries modules out)
  set(targets)
  foreach(flavour IN ITEMS os2 win32)
    set(members)
    foreach(target IN LISTS modules)
      get_target_property(name ${target} EXPORT_NAME)
      if(name MATCHES "_${flavour}$")
        list(APPEND members ${target})
      endif()
    endforeach()
    _karn_link_closure(closure ${members})
    list(REMOVE_ITEM closure karn_runtime_${flavour})
    list(PREPEND closure karn_runtime_${flavour})
    set(objects)
    foreach(library IN LISTS closure)
      list(APPEND objects "$<TARGET_OBJECTS:${library}>")
      get_target_property(sources ${library} SOURCES)
      foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<TARGET_OBJECTS:")
          list(APPEND objects "${source}")  # objects another target compiles (the fonts)
        endif()
      endforeach()
    endforeach()
    _karn_external_needs(requires libs find packages ${closure})
    get_property(all GLOBAL PROPERTY KARN_LIBRARIES)
    set(externals)
    foreach(library IN LISTS closure)
      get_target_property(links ${library} LINK_LIBRARIES)
      foreach(link IN LISTS links)
        if(link AND NOT link IN_LIST all)
          list(APPEND externals "${link}")
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES externals)

    set(target karn_${flavour})
    add_library(${target} STATIC ${objects})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${flavour} LINKER_LANGUAGE CXX)
    target_include_directories(${target} INTERFACE "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>")
    target_link_libraries(${target} INTERFACE ${externals})
    _karn_link_only_outside(${target})
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)
    list(APPEND targets ${target})

    list(JOIN requires " " requires)
    list(JOIN libs " " libs)
    _karn_install_pkgconfig(karn-${flavour} "every module of the ${flavour} flavour" "${requires}"
      "-L\${libdir} -l${target} ${libs}")
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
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

  foreach(target IN LISTS installed)
    _karn_link_closure(closure ${target})
    _karn_export_name(${target} "${closure}" name)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)
    _karn_link_only_outside(${target})
  endforeach()

  # A pkg-config module for each module library (not for the libraries of platform/ and
  # device/, which only the library itself uses): every archive a static link needs, in
  # link order, and what they link from outside.
  foreach(target IN LISTS modules)
    get_target_property(name ${target} EXPORT_NAME)
    string(REPLACE "_" "-" module "karn-${name}")
    _karn_link_order(order ${target})
    set(archives)
    foreach(library IN LISTS order)
      list(APPEND archives "-l${library}")
    endforeach()
    _karn_external_needs(requires libs find packages ${order})
    list(JOIN archives " " archives)
    list(JOIN requires " " requires)
    list(JOIN libs " " libs)
    _karn_install_pkgconfig(${module} "${name}" "${requires}" "-L\${libdir} ${archives} ${libs}")
  endforeach()

  _karn_external_needs(requires libs find_lines packages ${installed})
  list(PREPEND packages pkg-config)
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages ", " packages)
  set_property(GLOBAL PROPERTY KARN_DEVELOPMENT_DEPENDS "${packages}")

  _karn_flavour_libraries("${modules}" umbrellas)
  _karn_reference_manual("${installed}")

  install(TARGETS ${installed} ${umbrellas} EXPORT KarnTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development
    FILE_SET HEADERS DESTINATION "${KARN_INCLUDE_DESTINATION}" COMPONENT development
    FILE_SET api DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development
    INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
  # In the tree the headers include each other from the repository root ("lib/...",
  # "platform/..."); installed, they are all below include/karn/ and say so, so that a
  # program's compiler needs only -I<prefix>/include and a program's own lib/ folder never
  # stands in for one of them.
  install(CODE "
    set(KARN_INSTALLED_HEADERS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KARN_INCLUDE_DESTINATION}\")
    include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/karn_installed_includes.cmake\")"
    COMPONENT development)
  install(EXPORT KarnTargets NAMESPACE Karn:: DESTINATION "${KARN_CMAKE_DESTINATION}"
    COMPONENT development)

  list(REMOVE_DUPLICATES find_lines)
  list(JOIN find_lines "\n" find_text)
  set(config "${CMAKE_BINARY_DIR}/cmake/KarnConfig.cmake")
  file(WRITE "${config}"
    "# The Karn library, static: one imported target per flavour for the whole library\n"
    "# (Karn::os2, Karn::win32), and one per module and flavour for less (Karn::console_os2,\n"
    "# Karn::timing_os2, ...), each linking what it needs.\n"
    "include(CMakeFindDependencyMacro)\n"
    "${find_text}\n"
    "include(\"\${CMAKE_CURRENT_LIST_DIR}/KarnTargets.cmake\")\n")
  write_basic_package_version_file("${CMAKE_BINARY_DIR}/cmake/KarnConfigVersion.cmake"
    VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
  install(FILES "${config}" "${CMAKE_BINARY_DIR}/cmake/KarnConfigVersion.cmake"
    DESTINATION "${KARN_CMAKE_DESTINATION}" COMPONENT development)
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

# The reference manual (docs/reference): HTML from the guide and the headers a program
# includes, made when Doxygen is there and installed into the documentation folder.
function(_karn_reference_manual targets)
  find_package(Doxygen QUIET)
  if(NOT DOXYGEN_FOUND)
    message(STATUS "No Doxygen: the reference manual is not made")
    return()
  endif()
  set(headers)
  foreach(target IN LISTS targets)
    foreach(set IN ITEMS HEADER_SET_api HEADER_SET)
      get_target_property(files ${target} ${set})
      if(files)
        list(APPEND headers ${files})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  list(JOIN headers " " KARN_REFERENCE_INPUT)
  set(KARN_REFERENCE_OUTPUT "${CMAKE_BINARY_DIR}/reference")
  configure_file("${CMAKE_SOURCE_DIR}/docs/reference/Doxyfile.in"
    "${CMAKE_BINARY_DIR}/reference/Doxyfile" @ONLY)
  # Doxygen's own page layout, less the namespace and file tabs (modules.dox, Doxyfile.in).
  set(layout "${KARN_REFERENCE_OUTPUT}/layout.xml")
  add_custom_command(OUTPUT "${KARN_REFERENCE_OUTPUT}/html/index.html"
    COMMAND Doxygen::doxygen -l "${layout}"
    COMMAND sed -i -E "s/(<tab type=\"(namespaces|files)\" visible=)\"yes\"/\\1\"no\"/" "${layout}"
    COMMAND Doxygen::doxygen "${CMAKE_BINARY_DIR}/reference/Doxyfile"
    DEPENDS ${headers} "${CMAKE_SOURCE_DIR}/docs/reference/Doxyfile.in"
            "${CMAKE_SOURCE_DIR}/docs/reference/header-filter"
            "${CMAKE_SOURCE_DIR}/docs/reference/modules.dox" "${CMAKE_SOURCE_DIR}/docs/guide.md"
    COMMENT "Making the reference manual"
    VERBATIM)
  add_custom_target(karn_reference ALL DEPENDS "${KARN_REFERENCE_OUTPUT}/html/index.html")
  install(DIRECTORY "${KARN_REFERENCE_OUTPUT}/html/" DESTINATION "${CMAKE_INSTALL_DOCDIR}/reference"
    COMPONENT development)
endfunction()

function(_karn_install_everything)
  # The licence, and the fonts' notice in it, travel with the library and the programs.
  install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
    COMPONENT development)
  install(FILES "${CMAKE_SOURCE_DIR}/docs/guide.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
    COMPONENT development)
  # Programs of one's own on the installed library, each built with CMake or pkg-config.
  install(DIRECTORY "${CMAKE_SOURCE_DIR}/examples/" DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples"
    COMPONENT development)
  _karn_install_library_package()
  _karn_install_programs()
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _karn_install_everything)
