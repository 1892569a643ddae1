#pragma once
// Helpers of the dashboard's and the results dialog's tests.
#include "WaitFor.h"

#include "platform/ISoundPlayer.h"
#include "ui/UniButton.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace dashtest {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Records what it is asked to play, and when.
class RecordingPlayer : public ISoundPlayer
{
public:
    struct Play
    {
        std::string path;
        Clock::time_point when;
    };

    void PlaySound(const std::string& path) override { plays.push_back({path, Clock::now()}); }

    std::vector<Play> plays;
};

// Runs the UI thread's events for a while.
inline void RunEventsFor(Clock::duration span)
{
    WaitFor([] { return false; }, span);
}

// The texts of a tile's text lines.
inline QStringList Lines(const CUniButton& tile)
{
    QStringList lines;
    for (const TextLine& line : tile.m_lines)
        lines << line.text;
    return lines;
}

// Lines written in a table as "a|b|c"; a row break is "\n ".
inline QStringList Split(const char* text)
{
    return QString::fromUtf8(text).split(u'|');
}

// The status text a sentence leaves: the line without its CR LF.
inline QString StatusOf(const std::string& sentence)
{
    return QString::fromStdString(sentence.substr(0, sentence.size() - 2));
}

}  // namespace dashtest
