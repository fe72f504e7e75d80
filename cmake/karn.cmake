# Shared build helpers.

# Adds every immediate sub-folder of AREA that holds a CMakeLists.txt.
function(karn_add_child_folders area)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/${area}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${child}")
      add_subdirectory("${child}" "${CMAKE_BINARY_DIR}/${rel}")
    endif()
  endforeach()
endfunction()

# A library of the project. Headers are included from the repository root:
#   #include "lib/runtime/halt.h"
# HEADERS are the headers a program that links the library includes (its public file set);
# they are installed with the library. Every other header of the folder is the library's own.
# API names the headers of include/ that hold the module's interface for programs
# (#include "karn/console.h"), the file set "api".
# Libraries of lib/ and what they link are installed (cmake/karn_install.cmake).
function(karn_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;API;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>")
  if(ARG_HEADERS)
    target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS "${CMAKE_SOURCE_DIR}"
      FILES ${ARG_HEADERS})
  endif()
  if(ARG_API)
    list(TRANSFORM ARG_API PREPEND "${CMAKE_SOURCE_DIR}/include/")
    target_sources(${name} PUBLIC FILE_SET api TYPE HEADERS BASE_DIRS "${CMAKE_SOURCE_DIR}/include"
      FILES ${ARG_API})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY KARN_LIBRARIES ${name})
endfunction()

# A GoogleTest executable registered with CTest. PROGRAM console or windowed makes it play
# that kind of program (the run-time library's IsConsoleProgram); a windowed one also links
# the run-time library's window system calls, as every windowed program does.
function(karn_test name)
  cmake_parse_arguments(ARG "" "PROGRAM" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_PROGRAM STREQUAL "console")
    target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/program_flavour.cpp")
    target_compile_definitions(${name} PRIVATE KARN_CONSOLE_PROGRAM=true)
  elseif(ARG_PROGRAM STREQUAL "windowed")
    target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/program_flavour.cpp")
    target_compile_definitions(${name} PRIVATE KARN_CONSOLE_PROGRAM=false)
    target_link_libraries(${name} PRIVATE karn_runtime_win32_window)
  elseif(ARG_PROGRAM)
    message(FATAL_ERROR "karn_test(${name}): PROGRAM is console or windowed, not ${ARG_PROGRAM}")
  endif()
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  # The test doubles (fake clock, terminal, console, processor) are linked by tests only.
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} karn_test_doubles
                        GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
  if(ARG_LABELS)
    # gtest_discover_tests passes a property one value only: more labels are set on the
    # discovered tests by a script that CTest reads after theirs.
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${labels_file}"
      "foreach(test IN LISTS ${name}_TESTS)\n"
      "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"unit;${ARG_LABELS}\")\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
endfunction()

# A Google Benchmark executable (not run by the test suite).
function(karn_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
endfunction()

include(GoogleTest)

include(${CMAKE_CURRENT_LIST_DIR}/karn_install.cmake)
