#pragma once
#include <optional>

// Day or night by the sun, for the colours of the screen: night while the sun's centre is below
// the sunset elevation. So that fixes at dusk (a receiver's time or position jumping about, the
// sun skimming the horizon far north) do not flip it back and forth, a change back within
// kMargin degrees of the sunset elevation is held off until the sun has first been beyond the
// margin on the side of the look in force. A real sunset or sunrise, which comes after the sun
// was far from the horizon (or after the first elevation taken), changes the look at the first
// fix past it.
class CSunLook
{
public:
    static constexpr double kMargin = 0.5;  // degrees of the sun's elevation

    // Takes the sun's elevation (degrees) at a fix or another moment; returns whether it is
    // night. A value that is not a number changes nothing.
    bool OnElevation(double elevation);

    // Whether any elevation was taken yet.
    bool Known() const { return m_bNight.has_value(); }
    bool Night() const { return m_bNight.value_or(false); }

private:
    std::optional<bool> m_bNight;
    // The sun was beyond the margin on the side of the look in force since it came in.
    bool m_bSettled = false;
};
