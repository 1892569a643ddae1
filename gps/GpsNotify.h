#pragma once

// Whoever wants the reader's notifications. PostGpsData is called on the reader thread and
// must return at once (the dashboard posts a Qt event).
class IGpsNotify
{
public:
    virtual void PostGpsData(int kind) = 0;  // kind: GPSDATA_*

protected:
    ~IGpsNotify() = default;
};
