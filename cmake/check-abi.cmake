# Compares the dynamic symbols that LIBRARY defines (demangled, sorted) with its committed list,
# so that a symbol exported by accident, or one lost, fails the build.
# Inputs: NM, LIBRARY, LIST_DIR, NAME, ARCH, and UPDATE=ON to rewrite the list instead.
#
# The list is LIST_DIR/NAME.txt, written from the x86_64 sanitizer build. The cross build keeps
# its own LIST_DIR/NAME.ARCH.txt where its symbols differ, which then takes precedence; updating
# there writes it only where it differs. They differ mostly by optimization: type information
# and static locals that the less optimized build emits as vague linkage, the optimized one
# folds away.
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only -C ${LIBRARY} failed")
endif()

# Symbols every shared object defines, or that a sanitizer runtime adds, are not ours.
set(foreign "^(_init|_fini|_edata|_end|__bss_start|__bss_start__|__bss_end__|_bss_end__|__end__)$|^__(asan|odr_asan|ubsan|tsan|sanitizer|gcov)")
# Weak functions of the standard library are the compiler's out-of-line copies of its templates:
# they come and go with inlining and are nobody's interface. (They are not hidden wholesale:
# static members of standard templates, such as facet ids, must stay one object per process.)
set(standard_copy "^(non-virtual thunk to |virtual thunk to )?(void |bool |[^ ]+ )?std::")
string(REPLACE "\n" ";" lines "${listing}")
set(symbols "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.*)$")
    set(type "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    if(NOT symbol MATCHES "${foreign}" AND NOT (type STREQUAL "W" AND symbol MATCHES "${standard_copy}"))
      list(APPEND symbols "${symbol}")
    endif()
  endif()
endforeach()
list(SORT symbols)
list(REMOVE_DUPLICATES symbols)
list(JOIN symbols "\n" actual)
set(actual "${actual}\n")

set(shared_list ${LIST_DIR}/${NAME}.txt)
set(arch_list ${LIST_DIR}/${NAME}.${ARCH}.txt)
set(list_file ${shared_list})
if(EXISTS ${arch_list})
  set(list_file ${arch_list})
endif()

if(UPDATE)
  set(shared "")
  if(EXISTS ${shared_list})
    file(READ ${shared_list} shared)
  endif()
  if(EXISTS ${arch_list} OR (EXISTS ${shared_list} AND NOT ARCH STREQUAL "x86_64"))
    if(actual STREQUAL shared)
      file(REMOVE ${arch_list})
    else()
      file(WRITE ${arch_list} "${actual}")
      message("wrote ${arch_list}")
    endif()
  else()
    file(WRITE ${shared_list} "${actual}")
    message("wrote ${shared_list}")
  endif()
  return()
endif()

if(NOT EXISTS ${list_file})
  message(FATAL_ERROR "${NAME} has no ABI list; build the target update-abi-lists and commit ${shared_list}")
endif()
file(READ ${list_file} listed)
list(LENGTH symbols count)
if(listed STREQUAL actual)
  message("${NAME}: ${count} exported symbols as listed")
  return()
endif()
file(STRINGS ${list_file} expected)
set(added "")
foreach(symbol IN LISTS symbols)
  if(NOT symbol IN_LIST expected)
    string(APPEND added "\n  + ${symbol}")
  endif()
endforeach()
set(lost "")
foreach(symbol IN LISTS expected)
  if(NOT symbol IN_LIST symbols)
    string(APPEND lost "\n  - ${symbol}")
  endif()
endforeach()
message(FATAL_ERROR "${LIBRARY} does not export what ${list_file} lists:${added}${lost}\n"
                    "If the change is meant, build the target update-abi-lists and commit the list.")
