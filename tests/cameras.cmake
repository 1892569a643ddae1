# Speed cameras: the file, the index, the rule of the camera ahead on real drives, the import
# and the verstel-cameras tool.
verstel_add_test(CameraTextTest SOURCES CameraTextTest.cpp LIBS verstel_cameras LABELS cameras)
verstel_add_test(CameraFileTest SOURCES CameraFileTest.cpp LIBS verstel_cameras LABELS cameras)
verstel_add_test(CameraIndexTest SOURCES CameraIndexTest.cpp LIBS verstel_cameras LABELS cameras)
verstel_add_test(CameraAheadTest SOURCES CameraAheadTest.cpp LIBS verstel_cameras LABELS cameras)
verstel_add_test(CameraDrivesTest SOURCES CameraDrivesTest.cpp LIBS verstel_cameras verstel_gps verstel_nmea_feed
  LABELS cameras)
target_compile_definitions(CameraDrivesTest PRIVATE VERSTEL_DRIVES="${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-drives")
verstel_add_test(CameraImportTest SOURCES CameraImportTest.cpp LIBS verstel_cameras LABELS cameras)
verstel_add_test(CamerasToolTest SOURCES CamerasToolTest.cpp LIBS verstel_version LABELS cameras tools)
target_compile_definitions(CamerasToolTest PRIVATE VERSTEL_CAMERAS="$<TARGET_FILE:verstel-cameras>")
add_dependencies(CamerasToolTest verstel-cameras)
# The dashboard's cameras: saving from the new-camera dialog, the position tile, the sound.
find_package(Qt6 REQUIRED COMPONENTS Test)
verstel_add_test(VerstelDlgCamerasTest SOURCES VerstelDlgCamerasTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_gps_test_support verstel_nmea_feed Qt6::Test LABELS cameras dashboard)
target_compile_definitions(VerstelDlgCamerasTest PRIVATE VERSTEL_DRIVES="${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-drives")
