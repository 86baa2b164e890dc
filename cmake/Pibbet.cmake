# Helpers shared by every CMakeLists of the project.

set(PIBBET_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Warnings for our own code only; third-party headers are included as SYSTEM.
function(pibbet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # g++ 12 at -O3 reports impossible overlaps inside std::string's own
  # copies (a known false positive of that release).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(PIBBET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Every .cpp directly inside the listed folders, so adding a source file
# never means editing a CMakeLists.
function(pibbet_sources out)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  # A program's main() belongs to the executable, not the folder's library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# pibbet_library(<name> DIRS <dir>... [DEPS <target>...])
# One static library of the folders' sources (an INTERFACE library while the
# folders hold no source yet, so a folder can be named before its first file).
#
# Libraries are declared bottom-up: every DEP must already be a target, so no
# library can link one declared after it and the layering cannot form a cycle.
# A check before the library compiles refuses any `#include "folder/..."` of a
# project folder that is neither the library's own nor one of its DEPS.
function(pibbet_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name} links ${dep}, which is not declared yet: "
        "declare libraries below the ones that link them")
    endif()
  endforeach()
  # The include prefixes of each library ("run/", "platform/core/").
  set(prefixes)
  foreach(dir IN LISTS ARG_DIRS)
    string(REGEX REPLACE "^src/" "" prefix "${dir}")
    list(APPEND prefixes "${prefix}/")
  endforeach()
  set_property(GLOBAL PROPERTY PIBBET_PREFIXES_${name} "${prefixes}")
  set_property(GLOBAL APPEND PROPERTY PIBBET_ALL_PREFIXES ${prefixes})
  set_property(GLOBAL APPEND PROPERTY PIBBET_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY PIBBET_DEPS_${name} "${ARG_DEPS}")
  foreach(prefix IN LISTS prefixes)
    string(MAKE_C_IDENTIFIER "${prefix}" key)
    set_property(GLOBAL PROPERTY PIBBET_LIBRARY_OF_${key} ${name})
  endforeach()

  pibbet_sources(sources ${ARG_DIRS})
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  pibbet_warnings(${name})
  pibbet_check_includes(${name} DIRS ${ARG_DIRS} DEPS ${ARG_DEPS})
endfunction()

# pibbet_group(<name> LIBS <library>...)
# An INTERFACE library bundling others; linking it allows their folders.
function(pibbet_group name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  set(prefixes)
  foreach(lib IN LISTS ARG_LIBS)
    get_property(lib_prefixes GLOBAL PROPERTY PIBBET_PREFIXES_${lib})
    list(APPEND prefixes ${lib_prefixes})
  endforeach()
  set_property(GLOBAL PROPERTY PIBBET_PREFIXES_${name} "${prefixes}")
  # A group stands for "all of these"; what of it a user needs is checked per folder.
  set_property(GLOBAL PROPERTY PIBBET_GROUP_${name} TRUE)
endfunction()

# pibbet_write_graph(<file>)
# Writes the folder graph, one line per library in declaration order: its
# folder, then the folders of the project libraries it links (a group stands
# for its members). The architecture document is checked against it.
function(pibbet_write_graph file)
  get_property(libraries GLOBAL PROPERTY PIBBET_LIBRARIES)
  set(text "")
  foreach(name IN LISTS libraries)
    get_property(own GLOBAL PROPERTY PIBBET_PREFIXES_${name})
    get_property(deps GLOBAL PROPERTY PIBBET_DEPS_${name})
    set(uses)
    foreach(dep IN LISTS deps)
      get_property(dep_prefixes GLOBAL PROPERTY PIBBET_PREFIXES_${dep})
      list(APPEND uses ${dep_prefixes})
    endforeach()
    list(REMOVE_DUPLICATES uses)
    list(JOIN own " " own_text)
    list(JOIN uses " " uses_text)
    string(APPEND text "${own_text}: ${uses_text}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# The include check of one library; it reruns whenever one of its files changes.
function(pibbet_check_includes name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  get_property(allowed GLOBAL PROPERTY PIBBET_PREFIXES_${name})
  set(linked)
  foreach(dep IN LISTS ARG_DEPS)
    get_property(dep_prefixes GLOBAL PROPERTY PIBBET_PREFIXES_${dep})
    list(APPEND allowed ${dep_prefixes})
    get_property(is_group GLOBAL PROPERTY PIBBET_GROUP_${dep})
    if(dep_prefixes AND NOT is_group)
      string(REPLACE ";" "|" dep_prefix_arg "${dep_prefixes}")
      list(APPEND linked "${dep}=${dep_prefix_arg}")
    endif()
  endforeach()
  set(files)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked)
  string(REPLACE ";" "," allowed_arg "${allowed}")
  string(REPLACE ";" "," files_arg "${files}")
  string(REPLACE ";" "," linked_arg "${linked}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${name} "-DALLOWED=${allowed_arg}" "-DLINKED=${linked_arg}"
            "-DFILES=${files_arg}"
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp} -P ${PIBBET_CMAKE_DIR}/CheckIncludes.cmake
    DEPENDS ${files} ${PIBBET_CMAKE_DIR}/CheckIncludes.cmake
    COMMENT "Checking the includes of ${name}"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)
endfunction()

# Test programs share one precompiled header per set of dependencies (the
# compile flags follow the dependencies): GoogleTest and the engine headers
# nearly every test includes. The first program of a set builds it.
option(PIBBET_TEST_PCH "Precompiled headers for the test programs" ON)
function(pibbet_test_pch name deps)
  if(NOT PIBBET_TEST_PCH)
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${deps}" key)
  get_property(donor GLOBAL PROPERTY PIBBET_TEST_PCH_${key})
  if(donor)
    target_precompile_headers(${name} REUSE_FROM ${donor})
    return()
  endif()
  target_precompile_headers(${name} PRIVATE
    <gtest/gtest.h> <algorithm> <cmath> <filesystem> <functional> <memory> <string> <vector>
    [["platform/core/Log.h"]] [["platform/core/SceneObject.h"]] [["platform/core/World.h"]])
  set_property(GLOBAL PROPERTY PIBBET_TEST_PCH_${key} ${name})
endfunction()

# pibbet_included_libraries(<out> [DIRS <dir>...] [FILES <file>...])
# The project libraries whose folders the sources and headers of <dir>s
# include, following includes of shared test headers (tests/<folder>/*.h), so
# a test program links what it tests and no more: a change in one folder then
# relinks only the programs that can see it. The files read are configure
# dependencies, so an edited include list is picked up by the next build.
function(pibbet_included_libraries out)
  cmake_parse_arguments(ARG "" "" "DIRS;FILES" ${ARGN})
  set(pending ${ARG_FILES})
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB files ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND pending ${files})
  endforeach()
  set(seen)
  set(libraries)
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
      if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${path} AND NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${path})
        list(APPEND pending ${CMAKE_SOURCE_DIR}/tests/${path})
        continue()
      endif()
      if(path MATCHES "^(platform/backend/[a-z]+/)")
        set(prefix ${CMAKE_MATCH_1})
      elseif(path MATCHES "^(platform/[a-z]+/)")
        set(prefix ${CMAKE_MATCH_1})
      elseif(path MATCHES "^([a-z]+/)")
        set(prefix ${CMAKE_MATCH_1})
      else()
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${prefix}" key)
      get_property(library GLOBAL PROPERTY PIBBET_LIBRARY_OF_${key})
      if(library)
        list(APPEND libraries ${library})
      endif()
    endforeach()
  endwhile()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${seen})
  list(REMOVE_DUPLICATES libraries)
  list(SORT libraries)
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# pibbet_test(<name> [GL] DIRS <dir>... DEPS <target>...)
# One GoogleTest program per test folder; cases are discovered when CTest runs.
# GL: the program opens GL contexts. The software GL driver leaks a few
# kilobytes at context teardown that the leak checker cannot attribute, so
# leak checking is off for these programs only.
function(pibbet_test name)
  cmake_parse_arguments(ARG "GL" "" "DIRS;DEPS" ${ARGN})
  pibbet_sources(sources ${ARG_DIRS})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} pibbet_testsupport GTest::gtest GTest::gmock)
  pibbet_warnings(${name})
  pibbet_test_pch(${name} "${ARG_DEPS}")
  if(ARG_GL)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  endif()
endfunction()
