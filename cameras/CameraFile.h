#pragma once
#include "cameras/Camera.h"
#include "cameras/CameraText.h"

#include <cstddef>
#include <string>

// The cameras file on the disk: read whole, a camera appended, everything written through the
// durable writer so that a power cut leaves the file as it was or with the new camera whole.
// Lines that cannot be read are skipped when reading and never rewritten or removed here.

inline constexpr const char* kCameraFileName = "cameras.txt";

struct FileBytes
{
    std::string bytes;
    bool bMissing = false;  // there is no file of that name
    std::string strError;   // "<path>: <reason>" when it is there and cannot be read
};

// The bytes of a regular file of at most maxBytes. A FIFO, device or directory of that name is
// an error and is not opened for long: nothing blocks.
FileBytes ReadRegularFile(const std::string& path, std::size_t maxBytes);

struct CameraFileRead
{
    CameraText text;       // empty when the file is missing
    std::string strError;  // "<path>: <reason>" when it is there and cannot be read
};

// The largest cameras file read: a hundred times what a hundred thousand cameras take.
inline constexpr std::size_t kMaxCameraFileBytes = 512u * 1024 * 1024;

// The cameras of the file. UTF-8 as written here; a UTF-16 file (with its byte-order mark)
// written by other software reads as well.
CameraFileRead ReadCameraFile(const std::string& path);

// Adds the camera as the file's last line: a missing or empty file gets the header first, a
// last line without its line end gets one. A UTF-16 file is written anew as UTF-8 with the
// camera added. Empty when done, else "<path>: <reason>" and the file as it was.
std::string AppendCamera(const std::string& path, const Camera& camera);
