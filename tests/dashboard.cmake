# The dashboard, the run results dialog, the verstel program and the demo command.
find_package(Qt6 REQUIRED COMPONENTS Test)
verstel_add_test(InfoAccelDlgTest SOURCES InfoAccelDlgTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dialogs Qt6::Test LABELS dashboard)
verstel_add_test(RunResultsDlgTest SOURCES RunResultsDlgTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dialogs Qt6::Test LABELS dashboard)
verstel_add_test(VerstelDlgTest SOURCES VerstelDlgTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_gps_test_support Qt6::Test LABELS dashboard)
verstel_add_test(VerstelDlgFloodTest SOURCES VerstelDlgFloodTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_gps_test_support Qt6::Test LABELS dashboard)
verstel_add_test(StartOptionsTest SOURCES StartOptionsTest.cpp LIBS verstel_start_options
  LABELS dashboard)
verstel_add_test(VerstelProgramTest SOURCES VerstelProgramTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_gps_test_support verstel_version LABELS dashboard)
target_compile_definitions(VerstelProgramTest PRIVATE
  VERSTEL_PATH="$<TARGET_FILE:verstel>"
  VERSTEL_DEMO="${CMAKE_SOURCE_DIR}/scripts/demo.sh"
  VERSTEL_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(VerstelProgramTest verstel verstel-gpssim)
# The taps need Xvfb and xdotool: skipped when they are missing.
verstel_add_test(FullScreenTest SOURCES FullScreenTest.cpp XvfbDisplay.cpp
  LIBS verstel_full_screen verstel_dashboard verstel_dialogs Qt6::Test LABELS dashboard)
# Needs Xvfb and libXss (as verstel's screen-saver suspension does).
pkg_check_modules(XSS_TEST IMPORTED_TARGET x11 xscrnsaver)
if(XSS_TEST_FOUND)
  verstel_add_test(ScreenAwakeTest SOURCES ScreenAwakeTest.cpp XvfbDisplay.cpp
    LIBS verstel_full_screen PkgConfig::XSS_TEST Qt6::Test LABELS screen)
endif()
# The drive recorder of the real verstel: the bytes of a pty in its log, a run in runs.csv, SIGKILL.
verstel_add_test(DriveRecorderProgramTest SOURCES DriveRecorderProgramTest.cpp QtTestEnvironment.cpp
  LIBS verstel_gps_test_support Qt6::Widgets LABELS dashboard)
target_compile_definitions(DriveRecorderProgramTest PRIVATE VERSTEL_PATH="$<TARGET_FILE:verstel>")
add_dependencies(DriveRecorderProgramTest verstel)
# The coalescing of GPS notifications into paints, without a window.
verstel_add_test(NotifyCoalescerTest SOURCES NotifyCoalescerTest.cpp LIBS verstel_dashboard LABELS dashboard)
# A feed that stops: a serial receiver, a real gpsd (skipped without it) and a silent gpsd.
verstel_add_test(FeedStaleTest SOURCES FeedStaleTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_gps_test_support Qt6::Test LABELS dashboard)
# SIGTERM, SIGINT and SIGHUP to the real verstel, with and without a receiver.
verstel_add_test(StopSignalTest SOURCES StopSignalTest.cpp QtTestEnvironment.cpp
  LIBS verstel_gps_test_support Qt6::Widgets LABELS dashboard)
target_compile_definitions(StopSignalTest PRIVATE VERSTEL_PATH="$<TARGET_FILE:verstel>")
add_dependencies(StopSignalTest verstel)
# The real verstel's drive recorder on a full disk, a removed directory, after a SIGKILL.
verstel_add_test(DriveRecorderFaultTest SOURCES DriveRecorderFaultTest.cpp QtTestEnvironment.cpp
  LIBS verstel_gps_test_support Qt6::Widgets LABELS dashboard)
target_compile_definitions(DriveRecorderFaultTest PRIVATE VERSTEL_PATH="$<TARGET_FILE:verstel>")
add_dependencies(DriveRecorderFaultTest verstel)
# The trip values of the real verstel across clean stops, taps (on Xvfb, skipped without it) and
# SIGKILLs.
verstel_add_test(TripStateProgramTest SOURCES TripStateProgramTest.cpp QtTestEnvironment.cpp XvfbDisplay.cpp
  LIBS verstel_gps_test_support verstel_trip Qt6::Widgets LABELS dashboard)
target_compile_definitions(TripStateProgramTest PRIVATE VERSTEL_PATH="$<TARGET_FILE:verstel>")
add_dependencies(TripStateProgramTest verstel)
# The night's colours of the dashboard and the dialogs, measured on their pictures.
verstel_add_test(NightLookTest SOURCES NightLookTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_gps_test_support Qt6::Test LABELS dashboard)
verstel_add_test(VerstelDlgLookTest SOURCES VerstelDlgLookTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_gps_test_support Qt6::Test LABELS dashboard)
target_compile_definitions(VerstelDlgLookTest PRIVATE VERSTEL_DRIVES="${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-drives")
target_compile_definitions(NightLookTest PRIVATE VERSTEL_RES_DIR="${PROJECT_SOURCE_DIR}/res")
