// The receiver's decoding: the accepted line parsed by NmeaParse.h, and what it carried applied
// to m_fix. Called with m_lock held, after the line's status text was stored.
#include "gps/GpsReceiver.h"
#include "gps/NmeaParse.h"

int CGpsReceiver::DecodeLine()
{
    switch (NmeaSentenceKind(Line())) {
    case GPSDATA_GGA: return ApplyGGA(NmeaParseGga(Line()));
    case GPSDATA_RMC: return ApplyRMC(NmeaParseRmc(Line()));
    case GPSDATA_VTG: return ApplyVTG(NmeaParseVtg(Line()));
    default: return GPSDATA_STATUS;
    }
}

// Without a fix nothing is stored; with one, both coordinates, the altitude and the fix's
// quality together: a field it lacks is stored as absent, never left from an older fix.
int CGpsReceiver::ApplyGGA(const GgaUpdate& gga)
{
    if (gga.quality != 0) {
        m_fix.lat = gga.lat;
        m_fix.lon = gga.lon;
        m_fix.nAltitude = gga.altitude;
        m_fix.dAltitudeM = gga.altitudeM;
        m_fix.nSatellites = gga.satellites;
        m_fix.dHdop = gga.hdop;
    }
    return GPSDATA_GGA;
}

// Only a valid RMC is stored: its time and date whole, the other fields it carried. Whether
// it was valid is kept too: the trip measurements step only on valid ones.
int CGpsReceiver::ApplyRMC(const RmcUpdate& rmc)
{
    m_bRmcValid = rmc.valid;
    if (rmc.valid) {
        const std::uint16_t dayOfWeek = m_fix.stTime.wDayOfWeek;  // never set by decoding
        m_fix.stTime = rmc.time;
        m_fix.stTime.wDayOfWeek = dayOfWeek;
        rmc.lat.ApplyTo(m_fix.lat);
        rmc.lon.ApplyTo(m_fix.lon);
        if (rmc.speed)
            m_fix.dSpeed = *rmc.speed;
        if (rmc.course)
            m_fix.dCourse = *rmc.course;
    }
    return GPSDATA_RMC;
}

// A VTG has no validity test: the course and speed it carried are stored.
int CGpsReceiver::ApplyVTG(const VtgUpdate& vtg)
{
    if (vtg.course)
        m_fix.dCourse = *vtg.course;
    if (vtg.speed)
        m_fix.dSpeed = *vtg.speed;
    return GPSDATA_VTG;
}
