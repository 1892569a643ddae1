/*
 * Gathers speed cameras from an OpenStreetMap extract in one pass over its tags. ReadOsmCameras
 * opens a node at its start tag, notes the tags inside it and hands it to Finish when it ends;
 * only then is it judged, as the tags may come in any order. The values of maxspeed and direction
 * are turned into the camera's fields by two functions that treat text they cannot read as unknown
 * instead of failing.
 */
#include "cameras/OsmCameras.h"

#include "cameras/Angles.h"
#include "cameras/XmlScanner.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr double kKmPerMile = 1.609344;
constexpr int kMaxLimit = 999;
// Two headings given for one camera count as opposite when they differ from it by this much.
constexpr double kOppositeDeg = 45.0;

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be one number without an exponent: "45-90" stops at the second '-'
// and fails, which is how a range is told from a heading. The words "inf" and "nan" are read by
// from_chars and turned away by isfinite.
bool ReadNumber(std::string_view text, double& value)
{
    text = Trim(text);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// A heading in degrees or as a compass point.
std::optional<double> Heading(std::string_view text)
{
    static constexpr std::array<std::string_view, 16> kPoints = {
        "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW",
    };
    double degrees = 0.0;
    if (ReadNumber(text, degrees))
        return NormalHeading(degrees);
    const std::string word = Upper(Trim(text));
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
        // The points stand clockwise from north, a sixteenth of the circle apart, so the index
        // gives the angle: "SW" is at 10, which makes 225 degrees. Their order must not change.
        if (word == kPoints[i])
            return 22.5 * static_cast<double>(i);
    }
    return std::nullopt;
}

bool IsPosition(const std::string* lat, const std::string* lon, double& dLat, double& dLon)
{
    // The null tests come before the reads they protect. The outputs may have been written even
    // when the result is false, so they count only together with it.
    return lat != nullptr && lon != nullptr && ReadNumber(*lat, dLat) && ReadNumber(*lon, dLon)
        && dLat >= -90.0 && dLat <= 90.0 && dLon >= -180.0 && dLon <= 180.0;
}

// The node being read: its position and the tags that matter.
struct Node
{
    bool bOpen = false;
    bool bPosition = false;
    Camera camera;
    bool bSpeedCamera = false;
    std::string maxspeed;
    std::string direction;
    bool bDirection = false;
};

void Finish(Node& node, OsmCameraRead& result)
{
    if (node.bSpeedCamera) {
        // Counted before the position is looked at, so nCameraNodes is the number of cameras kept
        // plus nWithoutPosition.
        ++result.nCameraNodes;
        if (!node.bPosition) {
            ++result.nWithoutPosition;
        } else {
            Camera camera = node.camera;
            camera.nType = Camera::kFixed;
            // A limit that is missing or cannot be read becomes 0, which stands for unknown.
            camera.nSpeed = static_cast<std::uint16_t>(OsmMaxSpeedKmh(node.maxspeed).value_or(0));
            if (node.bDirection)
                ApplyOsmDirection(node.direction, camera);
            result.cameras.push_back(camera);
        }
    }
    // Everything goes back to its start values, or the next node would inherit the tags of this
    // one.
    node = Node();
}

}  // namespace

std::optional<int> OsmMaxSpeedKmh(std::string_view value)
{
    value = Trim(value);
    std::size_t digits = 0;
    // Only leading digits make the number; what follows has to be a known unit. For "60;80" the
    // rest is ";80" and for "60.5" it is ".5", so neither gives a limit.
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9')
        ++digits;
    int number = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + digits, number);
    // Without a digit there is no number, and one too large for an int is reported by from_chars
    // as an error.
    if (digits == 0 || ec != std::errc())
        return std::nullopt;
    const std::string unit = Upper(Trim(value.substr(digits)));
    double kmh = 0.0;
    if (unit.empty() || unit == "KM/H" || unit == "KMH" || unit == "KPH")
        kmh = number;
    else if (unit == "MPH")
        kmh = number * kKmPerMile;
    else
        return std::nullopt;
    // Rounded before the range is checked: "40 mph" is 64.37 and becomes 64, "0" is below 1 and
    // gives none, "700 mph" becomes 1127 and is too high.
    const long rounded = std::lround(kmh);
    if (rounded < 1 || rounded > kMaxLimit)
        return std::nullopt;
    return static_cast<int>(rounded);
}

void ApplyOsmDirection(std::string_view value, Camera& camera)
{
    // Set first, so that each way out below that finds no usable heading leaves the camera
    // watching all directions.
    camera.nDirType = Camera::kAllDirections;
    camera.fDirection = 0.0f;
    const std::size_t semicolon = value.find(';');
    const std::optional<double> first = Heading(value.substr(0, semicolon));
    if (!first)
        return;
    if (semicolon == std::string_view::npos) {
        camera.nDirType = Camera::kOneDirection;
        camera.fDirection = static_cast<float>(*first);
        return;
    }
    const std::optional<double> second = Heading(value.substr(semicolon + 1));
    // For "90;270" the opposite of 90 is 270 and the difference 0; "90;300" differs by 30 and
    // still passes; "90;180" differs by 90 and stays at all directions. With a third value the
    // second part holds a semicolon, is no heading and also leaves all directions.
    if (second && HeadingDifference(*first + 180.0, *second) <= kOppositeDeg) {
        camera.nDirType = Camera::kBothWays;
        camera.fDirection = static_cast<float>(*first);
    }
}

bool LooksLikeXml(std::string_view bytes)
{
    // The mark is three bytes and is not among the blanks searched for below, so it has to go
    // first.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '<';
}

OsmCameraRead ReadOsmCameras(std::string_view xml)
{
    OsmCameraRead result;
    CXmlScanner scanner(xml);
    XmlTag tag;
    Node node;
    while (scanner.Next(tag)) {
        if (tag.name == "node" && tag.kind != XmlTag::Kind::End) {
            // A new node while one is open means its end tag never came; it is finished with the
            // tags it has.
            if (node.bOpen)
                Finish(node, result);
            node.bOpen = tag.kind == XmlTag::Kind::Start;
            // The coordinates go straight into the node's camera, and bPosition tells Finish
            // whether they can be used.
            node.bPosition
                = IsPosition(tag.Attribute("lat"), tag.Attribute("lon"), node.camera.dLat, node.camera.dLon);
            // A node without tags (<node .../>) is no camera.
            if (!node.bOpen)
                node = Node();
        } else if (tag.name == "node") {
            if (node.bOpen)
                Finish(node, result);
        } else if (tag.name == "tag" && node.bOpen) {
            const std::string* k = tag.Attribute("k");
            const std::string* v = tag.Attribute("v");
            // A closing </tag> has no attributes and ends here as well.
            if (k == nullptr || v == nullptr)
                continue;
            // When a key is repeated within a node, the last value counts.
            if (*k == "highway" && *v == "speed_camera")
                node.bSpeedCamera = true;
            else if (*k == "maxspeed")
                node.maxspeed = *v;
            else if (*k == "direction") {
                node.direction = *v;
                node.bDirection = true;
            }
        } else if (tag.kind != XmlTag::Kind::End && (tag.name == "way" || tag.name == "relation")
                   && node.bOpen) {
            // Closes a node left open, so that the tags of the way or relation that follows are
            // not taken for its own.
            Finish(node, result);
        }
    }
    // At damage the open node may lack some of its tags, so it is dropped; at the plain end of the
    // text it is kept.
    if (node.bOpen && !scanner.Damaged())
        Finish(node, result);
    result.bDamaged = scanner.Damaged();
    result.nDamagedLine = result.bDamaged ? scanner.DamagedLine() : 0;
    return result;
}
