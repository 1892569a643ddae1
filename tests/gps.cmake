# The GPS link's tests (label "link": CI also runs them under ThreadSanitizer).
add_library(verstel_gps_test_support STATIC GpsTestSupport.cpp GpsdTestSupport.cpp)
target_link_libraries(verstel_gps_test_support PUBLIC verstel_gps verstel_pty)

foreach(test SerialPortTest GpsReceiverTest GpsLineAssemblyTest GpsDecodeTest GpsFormatCoordTest)
  verstel_add_test(${test} SOURCES ${test}.cpp LIBS verstel_gps_test_support LABELS link)
endforeach()

# verstel-nmea: exit codes, --help, the live port mode with a signal.
verstel_add_test(NmeaToolTest SOURCES NmeaToolTest.cpp LIBS verstel_gps_test_support verstel_version LABELS link)
target_compile_definitions(NmeaToolTest PRIVATE VERSTEL_NMEA="$<TARGET_FILE:verstel-nmea>"
  VERSTEL_DRIVES="${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-drives")
add_dependencies(NmeaToolTest verstel-nmea)
add_dependencies(thread_tests verstel-nmea)

# Golden logs: verstel-nmea --add-cr output compared with the stored expectation.
file(GLOB golden_outputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/golden/*.jsonl)
foreach(expected IN LISTS golden_outputs)
  get_filename_component(name ${expected} NAME_WE)
  add_test(NAME NmeaGolden.${name}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:verstel-nmea>
            -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-logs/${name}.log
            -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/golden/${name}.jsonl
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/golden-${name}.jsonl
            -P ${CMAKE_CURRENT_SOURCE_DIR}/golden/CompareGolden.cmake)
  set_tests_properties(NmeaGolden.${name} PROPERTIES LABELS link)
endforeach()

# Every receiver capture goes through without a crash or a sanitizer report.
file(GLOB receiver_logs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-logs/*.log)
foreach(log IN LISTS receiver_logs)
  get_filename_component(name ${log} NAME_WE)
  add_test(NAME NmeaLog.${name} COMMAND verstel-nmea --add-cr ${log})
  set_tests_properties(NmeaLog.${name} PROPERTIES LABELS link)
endforeach()

# A real gpsd as the source: the reader, verstel-nmea and the dashboard (skipped without gpsd).
verstel_add_test(GpsdSourceTest SOURCES GpsdSourceTest.cpp LIBS verstel_gps_test_support LABELS link)
target_compile_definitions(GpsdSourceTest PRIVATE VERSTEL_NMEA="$<TARGET_FILE:verstel-nmea>"
  VERSTEL_PATH="$<TARGET_FILE:verstel>")
add_dependencies(GpsdSourceTest verstel-nmea verstel)

# The drive recorder's log of the receiver's bytes, and the reader handing it every chunk.
verstel_add_test(DriveLogTest SOURCES DriveLogTest.cpp LIBS verstel_gps_test_support verstel_recorder LABELS link)
# When the feed is stale and a gpsd connection silent.
verstel_add_test(FeedWatchdogTest SOURCES FeedWatchdogTest.cpp LIBS verstel_gps LABELS link)
# Where the drive log writes: no empty log left, a directory that goes away and comes back.
verstel_add_test(DriveLogPlaceTest SOURCES DriveLogPlaceTest.cpp LIBS verstel_gps_test_support verstel_recorder
  LABELS link)
