# The keypad, the settings dialogs, the new-camera dialog and the dashboard's settings
# commands, driven by taps on Qt's offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
foreach(test NumPadDlgTest SetAccelDlgTest SetGPSDlgTest SetOdomDlgTest SetSpeedDlgTest AddCamDlgTest)
  verstel_add_test(${test} SOURCES ${test}.cpp QtTestEnvironment.cpp
    LIBS verstel_dialogs verstel_gps_test_support Qt6::Test LABELS dialogs)
endforeach()
verstel_add_test(VerstelDlgSettingsTest SOURCES VerstelDlgSettingsTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_gps_test_support Qt6::Test LABELS dialogs dashboard)
