#pragma once

// Keeps the screen from blanking while it exists. On X11 it suspends the server's screen
// saver and DPMS for this client (XScreenSaverSuspend of the MIT-SCREEN-SAVER extension, as
// video players do): nothing of the user's settings changes, and the server ends the
// suspension by itself when the program exits or dies. Elsewhere, or when the program was
// built without libXss, it does nothing.
class CScreenAwake
{
public:
    CScreenAwake();
    ~CScreenAwake();
    CScreenAwake(const CScreenAwake&) = delete;
    CScreenAwake& operator=(const CScreenAwake&) = delete;

    // Whether the suspension is in force.
    bool IsActive() const { return m_bActive; }

private:
    bool m_bActive = false;
};
