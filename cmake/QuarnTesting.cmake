# quarn_add_test(<name> SOURCES <file>... [LIBS <target>...] [ARGS <arg>...]
#                [WORKING_DIRECTORY <dir>] [LABELS <label>...])
#
# One GoogleTest executable registered as one CTest test. Under a cross build CTest runs it
# through CMAKE_CROSSCOMPILING_EMULATOR.
function(quarn_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY" "SOURCES;LIBS;ARGS;LABELS")
  if(NOT QUARN_BUILD_TESTS)
    # The target still exists, never built, so that a test folder may go on to adjust it.
    add_executable(${name} EXCLUDE_FROM_ALL ${arg_SOURCES})
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main
                        $<BUILD_INTERFACE:quarn_warnings>)
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${arg_ARGS} WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  if(arg_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
  endif()
endfunction()

# quarn_add_benchmark(<name> SOURCES <file>... [LIBS <target>...])
#
# A Google Benchmark executable. Benchmarks name their cases "<case>/<implementation>", with
# "quarn" for ours (arguments, if any, follow: "<case>/<implementation>/<arg>"); bench/run.py
# turns a run into ours/peer ratios.
function(quarn_add_benchmark name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  find_package(benchmark REQUIRED)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark
                        $<BUILD_INTERFACE:quarn_warnings>)
  set_property(GLOBAL APPEND PROPERTY QUARN_BENCHMARKS ${name})
endfunction()
