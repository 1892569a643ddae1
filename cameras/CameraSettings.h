#pragma once
#include <string>

// Section [Cameras] of the settings file, apart from [Config]: Warnings=0 turns the camera
// warnings off; no key, or any other value, leaves them on. The dashboard's dialogs never
// write it.
constexpr const char* kCameraSection = "Cameras";

bool ReadCameraWarnings(const std::string& iniPath);
