verstel_add_test(SystemTimeTest SOURCES SystemTimeTest.cpp LIBS verstel_platform LABELS platform)
verstel_add_test(Cp1251Test SOURCES Cp1251Test.cpp LIBS verstel_platform LABELS platform)
verstel_add_test(DataFileTest SOURCES DataFileTest.cpp LIBS verstel_platform LABELS platform)
verstel_add_test(DurableFileTest SOURCES DurableFileTest.cpp LIBS verstel_platform LABELS platform)
verstel_add_test(TextEncodingTest SOURCES TextEncodingTest.cpp LIBS verstel_platform LABELS platform)
# The backlight dimmed at night, on a directory laid out as /sys/class/backlight.
verstel_add_test(BacklightTest SOURCES BacklightTest.cpp LIBS verstel_platform LABELS platform)
