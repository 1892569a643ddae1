/*
 * Writes a GPS fix as one line of JSON by appending keys and values to a string, without a JSON
 * library. ReceiverJson takes the receiver's snapshot and hands its status and fix to FixJson,
 * which builds the object through the small appenders. Windows-1251 text is converted first and
 * escaped second, because AppendString expects UTF-8.
 */
#include "FixJson.h"

#include "gps/FormatCoord.h"
#include "gps/GpsReceiver.h"
#include "platform/TextEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

void AppendNumber(std::string& out, double value)
{
    // to_chars would write "nan" or "inf" here, which no JSON parser has to accept.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest round trip
    // to_chars adds no terminating zero, so the length comes from result.ptr.
    out.append(buffer, result.ptr);
}

void AppendString(std::string& out, const std::string& utf8)
{
    out += '"';
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendCoord(std::string& out, const GpsCoord& coord)
{
    out += "{\"deg\":" + std::to_string(coord.byDegrees) + ",\"min\":";
    AppendNumber(out, coord.dMinutes);
    out += ",\"hemi\":";
    const std::string hemi = coord.cHemisphere ? std::string(1, coord.cHemisphere) : std::string();
    AppendString(out, Cp1251ToUtf8(hemi));
    out += '}';
}

std::string TimeText(const SystemTime& t)
{
    // Fields are padded with zeros, as in 2024-05-01T12:34:56.007.
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

std::string CoordText(const GpsCoord& coord, int selector)
{
    char text[19];
    FormatCoord(coord, selector, text, sizeof text);
    return Cp1251ToUtf8(text);
}

}  // namespace

std::string FixJson(int kind, const char* status, const GpsFix& fix, std::optional<long long> tMs)
{
    std::string out = "{\"kind\":" + std::to_string(kind) + ",\"status\":";
    AppendString(out, Cp1251ToUtf8(status));
    out += ",\"time\":";
    AppendString(out, TimeText(fix.stTime));
    out += ",\"lat\":";
    AppendCoord(out, fix.lat);
    out += ",\"lon\":";
    AppendCoord(out, fix.lon);
    out += ",\"speed\":";
    AppendNumber(out, fix.dSpeed);
    out += ",\"course\":";
    AppendNumber(out, fix.dCourse);
    out += ",\"alt\":" + std::to_string(fix.nAltitude) + ",\"lat_text\":";
    AppendString(out, CoordText(fix.lat, 1));
    out += ",\"lon_text\":";
    AppendString(out, CoordText(fix.lon, 2));
    // Without a time the key is left out, not written as null.
    if (tMs)
        out += ",\"t_ms\":" + std::to_string(*tMs);
    out += '}';
    return out;
}

std::string ReceiverJson(const CGpsReceiver& receiver, int kind, std::optional<long long> tMs)
{
    const GpsSnapshot snapshot = receiver.Snapshot();
    return FixJson(kind, snapshot.szStatus, snapshot.fix, tMs);
}
