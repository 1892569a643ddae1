/*
 * Reads the switch of the camera warnings; just the exact text "0" turns them off.
 */
#include "cameras/CameraSettings.h"

#include "platform/ProfileFile.h"

bool ReadCameraWarnings(const std::string& iniPath)
{
    return CProfileFile(iniPath).GetString(kCameraSection, "Warnings", "1") != "0";
}
