#pragma once
#include "cameras/Camera.h"
#include "cameras/CameraIndex.h"

#include <string>
#include <vector>

// The cameras of one cameras file, indexed for the warnings, and the cameras added to it.
class CCameraStore
{
public:
    // Reads the file at path into the index, replacing what it held; a missing file holds no
    // cameras. Returns the lines to show on stderr (without line ends): the error that kept the
    // file from being read, or the count and first line number of the lines skipped. The file
    // is not written.
    std::vector<std::string> Load(const std::string& path);

    // Appends the camera to the file and, once it is written, to the index. Empty when done,
    // else "<path>: <reason>", and neither changes.
    std::string Add(const Camera& camera);

    const CCameraIndex& Index() const { return m_index; }
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
    CCameraIndex m_index;
};
