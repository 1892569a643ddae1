#pragma once
// The dashboard as the tests drive it: it counts the GPS notifications it has handled.
#include "dashboard/VerstelDlg.h"

#include <QEvent>

class TestDashboard : public CVerstelDlg
{
public:
    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        const bool gps = e->type() == CGpsDataEvent::kType;
        const bool result = CVerstelDlg::event(e);
        if (gps)
            ++handled;
        return result;
    }
};
