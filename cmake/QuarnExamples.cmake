# quarn_add_example(<name> SOURCES <file>... [LIBS <target>...])
#   An example program under examples/. Every example parses its command line with the
#   program-options library and the conventions of examples/common/command_line.hpp, which
#   two checks hold it to: --help and an unknown option.
# quarn_add_demo_run(<example> [EXPECT_FAILURE] [WORKING_DIRECTORY <dir>] [ENV <var=value>...]
#                    [ARGS <arg>...])
#   One run of an example in `make demo`; its output is shown. EXPECT_FAILURE marks a run that
#   demonstrates an error and must exit non-zero. The demo runs double as smoke tests; the runs
#   of one example run in the order declared, one at a time.
# quarn_add_example_check(<example> <case> EXIT <status> [WORKING_DIRECTORY <dir>]
#                         [ENV <var=value>...] [ARGS <arg>...] [STDOUT <text>...]
#                         [STDERR <text>...] [ABSENT <glob>...])
#   A test "example-<example>-<case>": one run of the example whose exit status must be
#   <status>, whose standard output and standard error must each contain every text given
#   (compared literally), and after which no file may match the ABSENT patterns.
function(quarn_add_example name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/examples/common)
  target_link_libraries(${name} PRIVATE ${arg_LIBS} quarn::program_options
                        $<BUILD_INTERFACE:quarn_warnings>)
  quarn_add_example_check(${name} help EXIT 0 ARGS --help STDOUT "Usage: ${name} ")
  quarn_add_example_check(${name} unknown-option EXIT 2 ARGS --no-such-option
                          STDERR "'--no-such-option'" "Try '${name} --help'")
endfunction()

# Sets <var> to the text of a script command that runs the example with the environment and
# arguments given, each one quoted so that spaces and semicolons reach the program unchanged.
function(_quarn_example_command var example)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ARGS;ENV")
  set(command "\${CMAKE_COMMAND} -E env")
  foreach(word IN LISTS arg_ENV CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND command " [==[${word}]==]")
  endforeach()
  string(APPEND command " $<TARGET_FILE:${example}>")
  foreach(word IN LISTS arg_ARGS)
    string(APPEND command " [==[${word}]==]")
  endforeach()
  set(${var} "${command}" PARENT_SCOPE)
endfunction()

# Sets <var> to the next number for a generated script, so that scripts keep their order.
function(_quarn_next_script_number var)
  get_property(count GLOBAL PROPERTY QUARN_EXAMPLE_SCRIPT_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY QUARN_EXAMPLE_SCRIPT_COUNT ${count})
  set(${var} ${count} PARENT_SCOPE)
endfunction()

function(quarn_add_demo_run example)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EXPECT_FAILURE" "WORKING_DIRECTORY" "ARGS;ENV")
  _quarn_next_script_number(count)
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(expect 0)
  if(arg_EXPECT_FAILURE)
    set(expect 1)
  endif()
  _quarn_example_command(command ${example} ARGS ${arg_ARGS} ENV ${arg_ENV})
  string(REPLACE ";" " " shown "${arg_ENV};${example};${arg_ARGS}")
  string(STRIP "${shown}" shown)
  set(script ${PROJECT_BINARY_DIR}/demo/run-${count}-${example}.cmake)
  file(GENERATE OUTPUT ${script} CONTENT
"message(\"\")
message([==[$ ${shown}]==])
execute_process(COMMAND ${command}
                WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==] RESULT_VARIABLE rc)
if(${expect} AND rc EQUAL 0)
  message(FATAL_ERROR \"${example} was expected to fail but exited 0\")
elseif(NOT ${expect} AND NOT rc EQUAL 0)
  message(FATAL_ERROR \"${example} failed: \${rc}\")
endif()
message(\"(exit status \${rc})\")
")
  set_property(GLOBAL APPEND PROPERTY QUARN_DEMO_SCRIPTS ${script})
  set_property(GLOBAL APPEND PROPERTY QUARN_DEMO_TARGETS ${example})
  if(QUARN_BUILD_TESTS)
    # A run may read what the example's previous run wrote: the runs of one example keep their
    # order and never overlap when CTest runs tests in parallel.
    set(test demo-${count}-${example})
    add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} -P ${script})
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK demo-${example})
    get_property(previous GLOBAL PROPERTY QUARN_LAST_DEMO_TEST_${example})
    if(previous)
      set_tests_properties(${test} PROPERTIES DEPENDS ${previous})
    endif()
    set_property(GLOBAL PROPERTY QUARN_LAST_DEMO_TEST_${example} ${test})
  endif()
endfunction()

function(quarn_add_example_check example case)
  if(NOT QUARN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXIT;WORKING_DIRECTORY" "ARGS;ENV;STDOUT;STDERR;ABSENT")
  if(NOT DEFINED arg_EXIT)
    message(FATAL_ERROR "quarn_add_example_check(${example} ${case}): EXIT <status> is missing")
  endif()
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  _quarn_example_command(command ${example} ARGS ${arg_ARGS} ENV ${arg_ENV})
  set(checks "")
  foreach(stream IN ITEMS STDOUT STDERR)
    string(TOLOWER ${stream} output)
    foreach(text IN LISTS arg_${stream})
      string(APPEND checks "expect_text(${output} [==[${text}]==])\n")
    endforeach()
  endforeach()
  foreach(pattern IN LISTS arg_ABSENT)
    string(APPEND checks "expect_absent([==[${pattern}]==])\n")
  endforeach()
  set(script ${PROJECT_BINARY_DIR}/example-checks/${example}-${case}.cmake)
  file(GENERATE OUTPUT ${script} CONTENT
"execute_process(COMMAND ${command}
                WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==]
                RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
set(problems \"\")
if(NOT rc STREQUAL \"${arg_EXIT}\")
  string(APPEND problems \"exit status \${rc}, expected ${arg_EXIT}\\n\")
endif()
function(expect_text output text)
  string(FIND \"\${\${output}}\" \"\${text}\" at)
  if(at EQUAL -1)
    set(problems \"\${problems}\${output} lacks: \${text}\\n\" PARENT_SCOPE)
  endif()
endfunction()
function(expect_absent pattern)
  file(GLOB left_behind \"\${pattern}\")
  if(left_behind)
    set(problems \"\${problems}left behind: \${left_behind}\\n\" PARENT_SCOPE)
  endif()
endfunction()
${checks}if(problems)
  message(FATAL_ERROR \"\${problems}--- stdout:\\n\${stdout}--- stderr:\\n\${stderr}\")
endif()
")
  add_test(NAME example-${example}-${case} COMMAND ${CMAKE_COMMAND} -P ${script})
endfunction()

# Creates the `demo` target that runs every registered demo in order.
function(quarn_finish_examples)
  get_property(scripts GLOBAL PROPERTY QUARN_DEMO_SCRIPTS)
  get_property(targets GLOBAL PROPERTY QUARN_DEMO_TARGETS)
  if(NOT scripts)
    return()  # examples are off in this configuration
  endif()
  set(commands "")
  foreach(script IN LISTS scripts)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -P ${script})
  endforeach()
  add_custom_target(demo ${commands} DEPENDS ${targets} USES_TERMINAL VERBATIM)
endfunction()
