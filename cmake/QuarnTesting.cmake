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

# quarn_add_misuse_test(<name> SOURCE <file> LIBS <target>... [CASES <n>])
#
# Misuse that must not compile: CTest compiles SOURCE as a program using the libraries would be
# compiled (their include folders and definitions) and passes when the compiler refuses it with
# the texts of its "// error: <text>" lines at a line marked "// the error points here" (see
# cmake/expect-compile-error.cmake). With CASES, SOURCE holds cases 0 to <n> chosen by
# QUARN_MISUSE_CASE, one test "<name>/<case>" each; case 0 is the right use and must compile.
function(quarn_add_misuse_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;CASES" "LIBS")
  set(includes "")
  set(definitions "")
  foreach(lib IN LISTS arg_LIBS ITEMS quarn::common)
    list(APPEND includes "$<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>")
    list(APPEND definitions "$<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>")
  endforeach()
  string(MAKE_C_IDENTIFIER ${name} flags_name)
  set(flags ${CMAKE_CURRENT_BINARY_DIR}/misuse_flags_${flags_name}_$<CONFIG>.rsp)
  set(includes "$<REMOVE_DUPLICATES:$<FILTER:${includes},EXCLUDE,^$>>")
  set(definitions "$<REMOVE_DUPLICATES:$<FILTER:${definitions},EXCLUDE,^$>>")
  file(GENERATE OUTPUT ${flags} CONTENT
    "${CMAKE_CXX${CMAKE_CXX_STANDARD}_STANDARD_COMPILE_OPTION}
$<$<BOOL:${includes}>:\"-I$<JOIN:${includes},\"\n\"-I>\">
$<$<BOOL:${definitions}>:\"-D$<JOIN:${definitions},\"\n\"-D>\">
")
  set(command ${CMAKE_COMMAND} -D COMPILER=${CMAKE_CXX_COMPILER} -D FLAGS=${flags}
              -D SOURCE=${CMAKE_CURRENT_SOURCE_DIR}/${arg_SOURCE})
  set(script -P ${PROJECT_SOURCE_DIR}/cmake/expect-compile-error.cmake)
  if(DEFINED arg_CASES)
    foreach(case RANGE 0 ${arg_CASES})
      add_test(NAME ${name}/${case} COMMAND ${command} -D CASE=${case} ${script})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${command} ${script})
  endif()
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
