verstel_add_test(SoundPlayerTest SOURCES SoundPlayerTest.cpp LIBS verstel_sound PkgConfig::SNDFILE LABELS sound)
verstel_add_test(GpsSimTest SOURCES GpsSimTest.cpp LABELS gpssim)
target_compile_definitions(GpsSimTest PRIVATE VERSTEL_GPSSIM="$<TARGET_FILE:verstel-gpssim>")
add_dependencies(GpsSimTest verstel-gpssim)
