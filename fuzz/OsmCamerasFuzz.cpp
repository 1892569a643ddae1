// The OpenStreetMap reader: the input is an XML extract, scanned tag by tag by CXmlScanner,
// read for cameras by ReadOsmCameras and imported into an empty cameras file as the cameras
// tool imports it.
//
// Rules: the scan ends (every tag moves on through the text), tags and attributes have names,
// and attribute values of valid UTF-8 stay valid UTF-8; the damage is told with a line of the
// text; every camera node is counted once, as a camera or as one without a position; a camera
// lies within the ranges of the cameras file; the cameras written out as nodes of an extract
// of their own read back as the same cameras; imported, the cameras read back from the file's
// text, nothing skipped (the duplicates of others left out).
#include "fuzz/FuzzCheck.h"

#include "cameras/Angles.h"
#include "cameras/CameraEdit.h"
#include "cameras/CameraText.h"
#include "cameras/OsmCameras.h"
#include "cameras/XmlScanner.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every value a camera has, in a form the reader takes back whole.
std::string Fixed(double value)
{
    char buf[512];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    FUZZ_REQUIRE(ec == std::errc());
    return std::string(buf, ptr);
}

std::string NodeOf(const Camera& camera)
{
    std::string xml
        = "<node id=\"1\" lat=\"" + Fixed(camera.dLat) + "\" lon=\"" + Fixed(camera.dLon) + "\">\n";
    xml += " <tag k=\"highway\" v=\"speed_camera\"/>\n";
    if (camera.nSpeed != 0)
        xml += " <tag k=\"maxspeed\" v=\"" + std::to_string(camera.nSpeed) + "\"/>\n";
    const std::string heading = Fixed(camera.fDirection);
    if (camera.nDirType == Camera::kOneDirection)
        xml += " <tag k=\"direction\" v=\"" + heading + "\"/>\n";
    else if (camera.nDirType == Camera::kBothWays)
        xml += " <tag k=\"direction\" v=\"" + heading + ";" + Fixed(NormalHeading(camera.fDirection + 180.0))
            + "\"/>\n";
    return xml + "</node>\n";
}

bool SameCamera(const Camera& a, const Camera& b)
{
    return a.dLat == b.dLat && a.dLon == b.dLon && a.nType == b.nType && a.nSpeed == b.nSpeed
        && a.nDirType == b.nDirType && HeadingDifference(a.fDirection, b.fDirection) == 0.0;
}

void CheckScan(std::string_view xml)
{
    const std::size_t markers = static_cast<std::size_t>(std::count(xml.begin(), xml.end(), '<'));
    CXmlScanner scanner(xml);
    XmlTag tag;
    std::size_t tags = 0;
    while (scanner.Next(tag)) {
        FUZZ_REQUIRE(++tags <= markers);
        FUZZ_REQUIRE(!tag.name.empty());
        for (const XmlAttribute& attribute : tag.attributes)
            FUZZ_REQUIRE(!attribute.name.empty());
    }
    FUZZ_REQUIRE(!scanner.Next(tag));
    const std::size_t lines = static_cast<std::size_t>(std::count(xml.begin(), xml.end(), '\n')) + 1;
    if (scanner.Damaged())
        FUZZ_REQUIRE(scanner.DamagedLine() >= 1 && static_cast<std::size_t>(scanner.DamagedLine()) <= lines);
    if (IsValidUtf8(xml))
        FUZZ_REQUIRE(IsValidUtf8(DecodeXmlText(xml)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    CheckScan(xml);

    const OsmCameraRead read = ReadOsmCameras(xml);
    FUZZ_REQUIRE(read.nWithoutPosition >= 0);
    FUZZ_REQUIRE(static_cast<std::size_t>(read.nCameraNodes) == read.cameras.size() + read.nWithoutPosition);
    FUZZ_REQUIRE(read.bDamaged == (read.nDamagedLine != 0));
    std::string extract = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n";
    for (const Camera& camera : read.cameras) {
        FUZZ_REQUIRE(std::isfinite(camera.dLat) && camera.dLat >= -90.0 && camera.dLat <= 90.0);
        FUZZ_REQUIRE(std::isfinite(camera.dLon) && camera.dLon >= -180.0 && camera.dLon <= 180.0);
        FUZZ_REQUIRE(camera.nType == Camera::kFixed);
        FUZZ_REQUIRE(camera.nSpeed <= 999);
        FUZZ_REQUIRE(camera.nDirType <= Camera::kBothWays);
        FUZZ_REQUIRE(std::isfinite(camera.fDirection) && camera.fDirection >= 0.0f
                     && camera.fDirection <= 360.0f);
        if (camera.nDirType == Camera::kAllDirections)
            FUZZ_REQUIRE(camera.fDirection == 0.0f);
        extract += NodeOf(camera);
    }
    extract += "</osm>\n";

    const OsmCameraRead again = ReadOsmCameras(extract);
    FUZZ_REQUIRE(!again.bDamaged);
    FUZZ_REQUIRE(again.nWithoutPosition == 0);
    FUZZ_REQUIRE(again.cameras.size() == read.cameras.size());
    for (std::size_t i = 0; i < read.cameras.size(); ++i)
        FUZZ_REQUIRE(SameCamera(again.cameras[i], read.cameras[i]));

    const ImportResult import = ImportCameras("", {{"extract.osm", xml}});
    FUZZ_REQUIRE(import.counts.size() == 1);
    const ImportCount& count = import.counts.front();
    FUZZ_REQUIRE(count.bXml == LooksLikeXml(xml));
    if (count.bXml) {
        FUZZ_REQUIRE(count.nRead == static_cast<int>(read.cameras.size()));
        FUZZ_REQUIRE(count.bDamaged == read.bDamaged && count.nDamagedLine == read.nDamagedLine);
    }
    FUZZ_REQUIRE(count.nAdded + count.nDuplicates == count.nRead && import.nAdded == count.nAdded);
    const CameraText file = ParseCameraText(import.text);
    FUZZ_REQUIRE(file.nBadLines == 0);
    FUZZ_REQUIRE(file.cameras.size() == static_cast<std::size_t>(count.nAdded));
    return 0;
}
