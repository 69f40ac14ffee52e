# quarn_compile_locales(<target> <folder> <name>:<charmap> ...)
# Compiles named locales with localedef into <folder> at build time, so that tests, benchmarks
# and examples do not depend on what the machine has generated; point LOCPATH at <folder>.
# <target> is a custom target that builds them all.
function(quarn_compile_locales target folder)
  find_program(LOCALEDEF localedef REQUIRED)
  set(outputs "")
  foreach(locale_name IN LISTS ARGN)
    string(REPLACE ":" ";" parts ${locale_name})
    list(GET parts 0 source)
    list(GET parts 1 charmap)
    set(output ${folder}/${source}.${charmap}/LC_CTYPE)
    # localedef exits with 1 for warnings about the source data; the locale is written anyway.
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${LOCALEDEF} --no-archive -c -i ${source} -f ${charmap}
              ${folder}/${source}.${charmap} || test -f ${output}
      COMMENT "Compiling the locale ${source}.${charmap}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
endfunction()
