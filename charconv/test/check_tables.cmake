# Regenerates the power tables into OUT with the generator and compares them with the sources
# the library compiles, so that an edit by hand or a stale table fails.
# Inputs: PYTHON, GENERATOR, OUT, SOURCE_DIR.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed")
endif()
foreach(table IN ITEMS power_of_five_table.cpp shortest_table.cpp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${table} ${SOURCE_DIR}/${table}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${SOURCE_DIR}/${table} differs from what ${GENERATOR} writes")
  endif()
endforeach()
