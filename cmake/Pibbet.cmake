# Helpers shared by every CMakeLists of the project.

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
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# pibbet_library(<name> DIRS <dir>... [DEPS <target>...])
# One static library of the folders' sources.
function(pibbet_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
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
  if(ARG_GL)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  endif()
endfunction()
