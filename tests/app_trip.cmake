# Tests of the profile file, the application object and the trip measurements.
verstel_add_test(ProfileFileTest SOURCES ProfileFileTest.cpp LIBS verstel_platform LABELS platform)
verstel_add_test(VerstelAppTest SOURCES VerstelAppTest.cpp LIBS verstel_app LABELS app)
# The drive recorder's settings and its rows of completed runs.
verstel_add_test(RecorderSettingsTest SOURCES RecorderSettingsTest.cpp LIBS verstel_recorder verstel_start_options
  LABELS app)
verstel_add_test(RunRecorderTest SOURCES RunRecorderTest.cpp LIBS verstel_recorder LABELS app)
verstel_add_test(TimedRunMetersTest SOURCES TimedRunMetersTest.cpp LIBS verstel_app LABELS trip)
verstel_add_test(TimedRunsAccuracyTest SOURCES TimedRunsAccuracyTest.cpp KnownDrive.cpp LIBS verstel_app LABELS trip)
verstel_add_test(FixClockTest SOURCES FixClockTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(SpeedCurveTest SOURCES SpeedCurveTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(OdometerTest SOURCES OdometerTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(AccelMeterTest SOURCES AccelMeterTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(PreciseRunTimerTest SOURCES PreciseRunTimerTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(RunLogTest SOURCES RunLogTest.cpp LIBS verstel_recorder LABELS trip)
verstel_add_test(SpeedControlTest SOURCES SpeedControlTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(TripComputerTest SOURCES TripComputerTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(TripModeTest SOURCES TripModeTest.cpp LIBS verstel_gps LABELS trip tools)
target_compile_definitions(TripModeTest PRIVATE
  VERSTEL_NMEA_PATH="$<TARGET_FILE:verstel-nmea>"
  VERSTEL_DRIVES="${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-drives"
  VERSTEL_LOGS="${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-logs")
add_dependencies(TripModeTest verstel-nmea)
# The trip values kept across restarts: the state file's text, when it is written, the file
# with its damaged-file rules and the setting that starts at zero, and SIGKILLs at random moments.
verstel_add_test(TripStateTextTest SOURCES TripStateTextTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(TripSaverTest SOURCES TripSaverTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(TripKeeperTest SOURCES TripKeeperTest.cpp LIBS verstel_app LABELS app)
verstel_add_test(TripKillTest SOURCES TripKillTest.cpp LIBS verstel_app LABELS app)
# The sun's times and the day or night colours they give, with the margin at dusk.
verstel_add_test(SunPositionTest SOURCES SunPositionTest.cpp LIBS verstel_trip LABELS trip)
verstel_add_test(SunLookTest SOURCES SunLookTest.cpp LIBS verstel_trip LABELS trip)
