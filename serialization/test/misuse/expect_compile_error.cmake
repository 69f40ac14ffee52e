# cmake -D COMPILER=<c++> -D FLAGS=<response file> -D SOURCE=<file.cpp> -P expect_compile_error.cmake
#
# Passes only when the compiler refuses SOURCE with every text that a line "// error: <text>"
# of SOURCE gives, and reports it at the line of SOURCE marked "// the error points here"
# (where the program misuses the library, not inside the library's headers).
execute_process(COMMAND ${COMPILER} @${FLAGS} -fsyntax-only ${SOURCE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled, but must not")
endif()

file(STRINGS ${SOURCE} expected REGEX "^// error: ")
if(NOT expected)
  message(FATAL_ERROR "${SOURCE} names no error to expect")
endif()
foreach(line IN LISTS expected)
  string(REGEX REPLACE "^// error: " "" text "${line}")
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the compiler's messages lack \"${text}\":\n${output}")
  endif()
endforeach()

file(READ ${SOURCE} source)
string(FIND "${source}" "// the error points here" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${SOURCE} marks no line for the error")
endif()
string(SUBSTRING "${source}" 0 ${marker} before)
string(REGEX MATCHALL "\n" breaks "${before}")
list(LENGTH breaks line_number)
math(EXPR line_number "${line_number} + 1")
get_filename_component(name ${SOURCE} NAME)
string(FIND "${output}" "${name}:${line_number}:" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the compiler's messages do not point at ${name}:${line_number}:\n${output}")
endif()
