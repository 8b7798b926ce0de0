# Test programs: GoogleTest built from the packaged sources, so that every target
# (64-bit, 32-bit, Windows) gets a library built by its own compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(NOT TARGET gtest)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The packaged sources are not ours to hold to our warning level.
  foreach(t gtest gtest_main)
    target_compile_options(${t} PRIVATE -w)
    set_target_properties(${t} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
  endforeach()
endif()
include(GoogleTest)

# vorm_test(NAME SOURCES... [LIBS ...]): a GoogleTest program; each test case becomes a ctest
# test. Windows programs are listed under wine when ctest runs, with a long timeout because
# a fresh wine prefix takes a while to start.
function(vorm_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  vorm_program(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} gtest gtest_main)
  target_compile_definitions(${name} PRIVATE VORM_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
                       PROPERTIES TIMEOUT 600)
endfunction()
