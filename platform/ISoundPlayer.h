#pragma once
#include <string>

// Plays a WAV file by name without waiting for it; a new sound cuts the one playing. A file
// that is missing or unreadable plays a short built-in tone instead.
class ISoundPlayer
{
public:
    virtual void PlaySound(const std::string& path) = 0;

protected:
    ~ISoundPlayer() = default;
};
