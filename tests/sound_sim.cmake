verstel_add_test(SoundPlayerTest SOURCES SoundPlayerTest.cpp LIBS verstel_sound PkgConfig::SNDFILE LABELS sound)
