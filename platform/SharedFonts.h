#pragma once
#include "platform/LogFont.h"

// The fonts the dashboard and the dialogs share: bold Times New Roman for values and
// titles, Impact for dialog labels and value displays.
struct SharedFonts
{
    LogFont m_lfTimes32;
    LogFont m_lfTimes44;
    LogFont m_lfTimes18;
    LogFont m_lfTimes8;
    LogFont m_lfImpact24;
    LogFont m_lfImpact38;  // Impact 24 grown by 14 pixels
};

inline SharedFonts MakeSharedFonts()
{
    SharedFonts f;
    f.m_lfTimes32 = MakeLogFont(u"Times New Roman", -32, 700);
    f.m_lfTimes44 = MakeLogFont(u"Times New Roman", -44, 700);
    f.m_lfTimes18 = MakeLogFont(u"Times New Roman", -18, 700);
    f.m_lfTimes8 = MakeLogFont(u"Times New Roman", -8, 700);
    f.m_lfImpact24 = MakeLogFont(u"Impact", -24, 400);
    f.m_lfImpact38 = MakeLogFont(f.m_lfImpact24.lfFaceName, f.m_lfImpact24.lfHeight - 14,
                                 f.m_lfImpact24.lfWeight, f.m_lfImpact24.lfCharSet);
    return f;
}
