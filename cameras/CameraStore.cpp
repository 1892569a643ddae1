/*
 * Keeps the cameras file and the index in step: Load fills the index from the file and remembers
 * the path, and Add later writes to that path, so Load has to come first.
 */
#include "cameras/CameraStore.h"

#include "cameras/CameraFile.h"

std::vector<std::string> CCameraStore::Load(const std::string& path)
{
    m_strPath = path;
    CameraFileRead read = ReadCameraFile(path);
    m_index.Assign(std::move(read.text.cameras));
    std::vector<std::string> messages;
    if (!read.strError.empty())
        messages.push_back(read.strError);
    const std::string skipped = SkippedLinesMessage(path, read.text);
    if (!skipped.empty())
        messages.push_back(skipped);
    return messages;
}

std::string CCameraStore::Add(const Camera& camera)
{
    // The file comes first: when the write fails, the index does not gain a camera that the next
    // Load would lose.
    std::string error = AppendCamera(m_strPath, camera);
    if (error.empty())
        m_index.Add(camera);
    return error;
}
