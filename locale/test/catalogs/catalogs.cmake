# Message catalogs for the tests, compiled with msgfmt from the .po sources here into
# <build>/catalogs/<language>/LC_MESSAGES/<domain>.mo. "app_be" is "app" written big-endian,
# the byte order this machine does not use.
find_program(MSGFMT msgfmt REQUIRED)
set(test_catalogs ${CMAKE_CURRENT_BINARY_DIR}/catalogs)
set(catalog_outputs "")
function(compile_catalog source language domain)
  set(folder ${test_catalogs}/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/${domain}.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${MSGFMT} ${ARGN} -o ${folder}/${domain}.mo ${CMAKE_CURRENT_SOURCE_DIR}/catalogs/${source}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/catalogs/${source}
    COMMENT "Compiling the test catalog ${language}/${domain}"
    VERBATIM)
  set(catalog_outputs ${catalog_outputs} ${folder}/${domain}.mo PARENT_SCOPE)
endfunction()
foreach(language IN ITEMS ru ar ja de)
  compile_catalog(${language}/app.po ${language} app)
endforeach()
compile_catalog(ru/app_koi8.po ru app_koi8)
compile_catalog(ru/other.po ru other)
compile_catalog(ru/app.po ru app_be --endianness=big)
compile_catalog(de/legacy.po de legacy)
# One catalog in characters that legacy charsets lack, for every language of a legacy test locale.
foreach(language IN ITEMS de fr ru ja ko)
  compile_catalog(translit/translit.po ${language} translit)
endforeach()
foreach(language IN ITEMS ar cs fr ga ja lt pl ro ru sl)
  compile_catalog(plural/${language}.po ${language} plural_${language})
endforeach()
add_custom_target(locale_test_catalogs DEPENDS ${catalog_outputs})
