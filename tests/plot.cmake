# verstel-nmea --plot-run: the picture of a run, drawn from real and generated logs.
verstel_add_test(PlotRunTest SOURCES PlotRunTest.cpp LIBS verstel_gps Qt6::Gui LABELS trip tools)
target_compile_definitions(PlotRunTest PRIVATE
  VERSTEL_NMEA_PATH="$<TARGET_FILE:verstel-nmea>"
  VERSTEL_DRIVES="${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-drives")
add_dependencies(PlotRunTest verstel-nmea)
