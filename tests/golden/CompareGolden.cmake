# Runs TOOL --add-cr INPUT into OUTPUT and fails unless OUTPUT equals EXPECTED.
execute_process(COMMAND ${TOOL} --add-cr ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "verstel-nmea exited with ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "output differs: diff ${OUTPUT} ${EXPECTED}")
endif()
