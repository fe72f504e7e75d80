# libFuzzer targets, built with clang (libFuzzer is clang's) and run for a bounded time by
# ctest. None is made when clang++ is not installed, nor in the sanitizer presets, whose builds
# already carry their own instrumentation.
#
# The project may be built with another compiler, so a target is compiled here by custom
# commands: its own sources and those of the project libraries it links, read from the targets
# themselves, each compiled once with the fuzzer's instrumentation for every target of the
# folder that needs it (define the targets in one folder to share them).
#
#   karn_fuzz_target(NAME SOURCES file... LIBRARIES target... [LINK flag...]
#                    [DICTIONARY file] [MAX_LEN bytes])
find_program(KARN_CLANGXX NAMES clang++ clang++-14)

# Appends to the variables named by SOURCES_VAR and LINK_VAR the absolute sources of TARGET and
# of every project library it links, and what else they link (system libraries, threads).
function(karn_fuzz_collect fuzz target sources_var link_var)
  get_property(seen GLOBAL PROPERTY KARN_FUZZ_SEEN_${fuzz})
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY KARN_FUZZ_SEEN_${fuzz} ${target})
  get_target_property(directory ${target} SOURCE_DIR)
  get_target_property(target_sources ${target} SOURCES)
  set(sources ${${sources_var}})
  set(links ${${link_var}})
  foreach(source IN LISTS target_sources)
    if(source MATCHES "\\$<")
      message(FATAL_ERROR "${fuzz}: ${target} lists ${source}; give its sources plainly")
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${directory}" NORMALIZE)
    if(source MATCHES "\\.(cpp|cc)$")
      list(APPEND sources "${source}")
    endif()
  endforeach()
  get_target_property(dependencies ${target} LINK_LIBRARIES)
  foreach(dependency IN LISTS dependencies)
    if(dependency STREQUAL "Threads::Threads")
      list(APPEND links -pthread)
    elseif(TARGET ${dependency})
      karn_fuzz_collect(${fuzz} ${dependency} sources links)
    elseif(dependency)
      list(APPEND links -l${dependency})
    endif()
  endforeach()
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${link_var} ${links} PARENT_SCOPE)
endfunction()

function(karn_fuzz_target name)
  if(NOT KARN_CLANGXX OR KARN_SANITIZER)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DICTIONARY;MAX_LEN" "SOURCES;LIBRARIES;LINK" ${ARGN})
  set(sources)
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    list(APPEND sources "${source}")
  endforeach()
  set(links ${ARG_LINK})
  foreach(library IN LISTS ARG_LIBRARIES)
    karn_fuzz_collect(${name} ${library} sources links)
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(REMOVE_DUPLICATES links)

  set(flags -std=c++20 -O1 -g -Wall -Wextra -Werror -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined)
  set(objects)
  get_directory_property(compiled KARN_FUZZ_COMPILED)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    set(object "${CMAKE_CURRENT_BINARY_DIR}/objects/${relative}.o")
    list(APPEND objects ${object})
    if(source IN_LIST compiled)
      continue()
    endif()
    list(APPEND compiled ${source})
    cmake_path(GET object PARENT_PATH object_directory)
    file(MAKE_DIRECTORY "${object_directory}")
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${KARN_CLANGXX} ${flags} -I${CMAKE_SOURCE_DIR} -MD -MF ${object}.d
              -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${relative} for the fuzz targets with clang")
  endforeach()
  set_directory_properties(PROPERTIES KARN_FUZZ_COMPILED "${compiled}")

  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name}er)
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${KARN_CLANGXX} ${flags} ${objects} ${links} -o ${program}
    DEPENDS ${objects}
    COMMENT "Linking ${name} with clang")
  add_custom_target(${name} ALL DEPENDS ${program})
  set(options -max_total_time=20 -rss_limit_mb=2048 -len_control=0)
  if(ARG_MAX_LEN)
    list(APPEND options -max_len=${ARG_MAX_LEN})
  endif()
  if(ARG_DICTIONARY)
    cmake_path(ABSOLUTE_PATH ARG_DICTIONARY BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND options -dict=${ARG_DICTIONARY})
  endif()
  add_test(NAME ${name} COMMAND ${program} ${options}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 180)
endfunction()
