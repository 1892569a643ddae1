# Speed cameras: the file, the index, the rule of the camera ahead on real drives, the import
# and the verstel-cameras tool.
verstel_add_test(CameraTextTest SOURCES CameraTextTest.cpp LIBS verstel_cameras LABELS cameras)
verstel_add_test(CameraFileTest SOURCES CameraFileTest.cpp LIBS verstel_cameras LABELS cameras)
verstel_add_test(CameraIndexTest SOURCES CameraIndexTest.cpp LIBS verstel_cameras LABELS cameras)
verstel_add_test(CameraAheadTest SOURCES CameraAheadTest.cpp LIBS verstel_cameras LABELS cameras)
