# quarn_add_test(<name> SOURCES <file>... [LIBS <target>...] [ARGS <arg>...]
#                [WORKING_DIRECTORY <dir>] [LABELS <label>...])
#
# One GoogleTest executable. CTest runs each of its cases as a test of its own, named
# "<name>/<Suite>.<Case>", found when CTest starts (so a cross build lists them through
# CMAKE_CROSSCOMPILING_EMULATOR, and `ctest -j` balances cases, not binaries). LABELS heavy
# marks the large random sweeps. Every case sees QUARN_TEST_SCALE, which the sweeps read
# through quarn_test/scale.hpp.
include(GoogleTest)
find_package(GTest REQUIRED)

set(QUARN_TEST_SCALE 1 CACHE STRING
    "Factor applied to the size of the test suite's random sweeps (1 is full size)")

function(quarn_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY" "SOURCES;LIBS;ARGS;LABELS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main
                        $<BUILD_INTERFACE:quarn_warnings>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/common/test/support)
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(properties ENVIRONMENT "QUARN_TEST_SCALE=${QUARN_TEST_SCALE}")
  if(arg_LABELS)
    list(APPEND properties LABELS "${arg_LABELS}")
  endif()
  gtest_discover_tests(${name}
    EXTRA_ARGS ${arg_ARGS}
    WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
    TEST_PREFIX "${name}/"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${properties})
endfunction()
