# quarn_add_test(<name> SOURCES <file>... [LIBS <target>...] [ARGS <arg>...]
#                [WORKING_DIRECTORY <dir>] [LABELS <label>...])
#
# One GoogleTest executable. CTest runs each of its cases as a test of its own, named
# "<name>/<Suite>.<Case>", found when CTest starts (so a cross build lists them through
# CMAKE_CROSSCOMPILING_EMULATOR, and `ctest -j` balances cases, not binaries). LABELS heavy
# marks the large random sweeps; LABELS tsan marks the concurrency tests that `make test` also
# runs in a small ThreadSanitizer build of its own (target tsan-tests builds just those). Every case sees QUARN_TEST_SCALE, which the sweeps read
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
  if("tsan" IN_LIST arg_LABELS)
    set_property(GLOBAL APPEND PROPERTY QUARN_TSAN_TESTS ${name})
  endif()
  gtest_discover_tests(${name}
    EXTRA_ARGS ${arg_ARGS}
    WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
    TEST_PREFIX "${name}/"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${properties})
endfunction()

# tsan-tests: the executables labelled tsan, and through them only the libraries they link.
function(quarn_add_tsan_target)
  get_property(tests GLOBAL PROPERTY QUARN_TSAN_TESTS)
  add_custom_target(tsan-tests)
  if(tests)
    add_dependencies(tsan-tests ${tests})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quarn_add_tsan_target)
