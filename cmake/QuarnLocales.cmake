# quarn_compile_locales(<target> <folder> <name>:<charmap>[:<source file>] ...)
# Compiles named locales with localedef into <folder> at build time, so that tests, benchmarks
# and examples do not depend on what the machine has generated; point LOCPATH at <folder>.
# <name> is one of the C library's locale sources, or the name given to <source file>, a
# locale source of the caller's own. <target> is a custom target that builds them all.
function(quarn_compile_locales target folder)
  find_program(LOCALEDEF localedef REQUIRED)
  set(outputs "")
  foreach(locale_name IN LISTS ARGN)
    string(REPLACE ":" ";" parts ${locale_name})
    list(GET parts 0 name)
    list(GET parts 1 charmap)
    set(source ${name})
    set(depends "")
    list(LENGTH parts part_count)
    if(part_count GREATER 2)
      list(GET parts 2 source)
      set(depends ${source})
    endif()
    set(output ${folder}/${name}.${charmap}/LC_CTYPE)
    # localedef exits with 1 for warnings about the source data; the locale is written anyway.
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${LOCALEDEF} --no-archive -c -i ${source} -f ${charmap}
              ${folder}/${name}.${charmap} || test -f ${output}
      DEPENDS ${depends}
      COMMENT "Compiling the locale ${name}.${charmap}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
endfunction()
