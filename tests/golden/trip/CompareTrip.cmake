# Runs TOOL --trip --add-cr INPUT in the empty directory WORKDIR (no Verstel.ini: the default
# settings) into OUTPUT and fails unless OUTPUT equals EXPECTED.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${TOOL} --trip --add-cr ${INPUT} WORKING_DIRECTORY ${WORKDIR} OUTPUT_FILE ${OUTPUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "verstel-nmea --trip exited with ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "output differs: diff ${OUTPUT} ${EXPECTED}")
endif()
