/*
 * Turns the text of a cameras file into cameras and a camera back into a line. ScanCameraText cuts
 * the text at line feeds and gives each line a kind, trying ParseCameraLine first and the header
 * second; ParseCameraText is a visitor on top of it that gathers the cameras and counts the bad
 * lines for SkippedLinesMessage. Numbers go through from_chars and to_chars, so a decimal comma in
 * the C locale changes nothing.
 */
#include "cameras/CameraText.h"

#include "cameras/Angles.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr int kFields = 6;
constexpr int kMaxSpeed = 999;

std::string_view Trim(std::string_view s)
{
    // The CR is dropped at the back only: the scan takes off just the LF, so a CR LF line still
    // ends in CR here.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits at commas into exactly kFields trimmed fields.
bool SplitFields(std::string_view line, std::string_view (&fields)[kFields])
{
    for (int i = 0; i < kFields; ++i) {
        const std::size_t comma = line.find(',');
        const bool last = i == kFields - 1;
        // The first five fields need a comma after them and the sixth must have none, so a line of
        // five fields fails as does one of seven.
        if (last != (comma == std::string_view::npos))
            return false;
        fields[i] = Trim(line.substr(0, comma));
        if (!last)
            line.remove_prefix(comma + 1);
    }
    return true;
}

// The whole field must be the number: "12.5x" stops before its end and fails, as does "1e2", since
// the fixed format takes no exponent. from_chars also reads "inf" and "nan", which isfinite turns
// away. The value may be overwritten even when the result is false.
bool ReadDouble(std::string_view field, double lo, double hi, double& value)
{
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value, std::chars_format::fixed);
    return ec == std::errc() && ptr == end && !field.empty() && std::isfinite(value) && value >= lo
        && value <= hi;
}

bool ReadInt(std::string_view field, int lo, int hi, int& value)
{
    const char* end = field.data() + field.size();
    // A fraction is not rounded: "50.0" stops at the point and fails.
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    return ec == std::errc() && ptr == end && !field.empty() && value >= lo && value <= hi;
}

// Compares field by field rather than as one string, so blanks around the names and small letters
// are accepted: " x , y ,type,..." is a header too.
bool IsHeader(std::string_view line)
{
    std::string_view fields[kFields];
    if (!SplitFields(line, fields))
        return false;
    std::string_view expected = kCameraHeader;
    for (std::string_view field : fields) {
        const std::size_t comma = expected.find(',');
        const std::string_view name = expected.substr(0, comma);
        if (field.size() != name.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c
                = field[i] >= 'a' && field[i] <= 'z' ? static_cast<char>(field[i] - 'a' + 'A') : field[i];
            if (c != name[i])
                return false;
        }
        // The last name has no comma after it; npos + 1 would wrap to 0 and remove nothing, so
        // that case takes the whole rest.
        expected.remove_prefix(comma == std::string_view::npos ? expected.size() : comma + 1);
    }
    return true;
}

void AppendNumber(std::string& out, double value, int decimals)
{
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // A number too long for the buffer adds nothing, leaving its field empty.
    out.append(buf, ec == std::errc() ? ptr : buf);
}

}  // namespace

bool ParseCameraLine(std::string_view line, Camera& camera)
{
    std::string_view f[kFields];
    if (!SplitFields(line, f))
        return false;
    // Read into locals first, so that a line failing at its last field has not changed the camera.
    double x = 0.0;
    double y = 0.0;
    double direction = 0.0;
    int type = 0;
    int speed = 0;
    int dirType = 0;
    if (!ReadDouble(f[0], -180.0, 180.0, x) || !ReadDouble(f[1], -90.0, 90.0, y)
        || !ReadInt(f[2], Camera::kFixed, Camera::kSection, type) || !ReadInt(f[3], 0, kMaxSpeed, speed)
        || !ReadInt(f[4], Camera::kAllDirections, Camera::kBothWays, dirType)
        || !ReadDouble(f[5], 0.0, 360.0, direction))
        return false;
    camera.dLat = y;
    camera.dLon = x;
    camera.fDirection = static_cast<float>(NormalHeading(direction));
    camera.nSpeed = static_cast<std::uint16_t>(speed);
    camera.nType = static_cast<std::uint8_t>(type);
    camera.nDirType = static_cast<std::uint8_t>(dirType);
    return true;
}

std::string FormatCameraLine(const Camera& camera)
{
    std::string line;
    AppendNumber(line, camera.dLon, 6);
    line += ',';
    AppendNumber(line, camera.dLat, 6);
    // The remainder comes after the rounding: 359.6 rounds to 360 and is written as 0.
    const long direction = std::lround(NormalHeading(camera.fDirection)) % 360;
    for (long n : {long{camera.nType}, long{camera.nSpeed}, long{camera.nDirType}, direction}) {
        line += ',';
        line += std::to_string(n);
    }
    line += '\n';
    return line;
}

void ScanCameraText(std::string_view text, const std::function<void(const CameraLine&)>& visit)
{
    const std::size_t bom = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    bool seenContent = false;
    CameraLine line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        // The text keeps its line end and, in the first line, the byte-order mark, so the texts of
        // all lines joined give the input again. It is a view and lives no longer than the input.
        line.text = text.substr(at, next - at);
        std::string_view content = line.text.substr(at == 0 ? bom : 0);
        if (!content.empty() && content.back() == '\n')
            content.remove_suffix(1);
        ++line.nNumber;
        if (Trim(content).empty())
            line.kind = CameraLineKind::Blank;
        else if (ParseCameraLine(content, line.camera))
            line.kind = CameraLineKind::Camera;
        else if (!seenContent && IsHeader(content))
            line.kind = CameraLineKind::Header;
        else
            line.kind = CameraLineKind::Bad;
        // A bad line counts as content as well: a header after it, or a second header, is Bad.
        seenContent = seenContent || line.kind != CameraLineKind::Blank;
        visit(line);
        at = next;
    }
}

CameraText ParseCameraText(std::string_view text)
{
    CameraText result;
    ScanCameraText(text, [&result](const CameraLine& line) {
        if (line.kind == CameraLineKind::Camera) {
            result.cameras.push_back(line.camera);
        } else if (line.kind == CameraLineKind::Bad) {
            // The count is tested before it grows, so just the first bad line leaves its number.
            if (result.nBadLines++ == 0)
                result.nFirstBadLine = line.nNumber;
        }
    });
    return result;
}

std::string SkippedLinesMessage(const std::string& path, const CameraText& text)
{
    if (text.nBadLines == 0)
        return {};
    if (text.nBadLines == 1)
        return path + ": line " + std::to_string(text.nFirstBadLine) + " cannot be read and is skipped";
    return path + ": " + std::to_string(text.nBadLines)
        + " lines cannot be read and are skipped, the first is line " + std::to_string(text.nFirstBadLine);
}
