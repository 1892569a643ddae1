// Importing cameras: the table of files imported (the same format, OpenStreetMap XML with
// tagged and untagged directions, duplicates merged, damaged lines counted, damaged XML
// refused) into the file's text, the limits and directions read from OpenStreetMap's tags, the
// XML scanner's entities and damage, and the removal of the cameras near a place.
#include "cameras/CameraEdit.h"
#include "cameras/CameraText.h"
#include "cameras/OsmCameras.h"
#include "cameras/XmlScanner.h"

#include "AppTripTestDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kHeader = "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n";

// A node of an extract, as osmium writes them.
std::string Node(const char* lat, const char* lon,
                 const std::vector<std::pair<const char*, const char*>>& tags)
{
    std::string xml = std::string("  <node id=\"1\" version=\"2\" timestamp=\"2024-01-01T00:00:00Z\" lat=\"")
        + lat + "\" lon=\"" + lon + "\"";
    if (tags.empty())
        return xml + "/>\n";
    xml += ">\n";
    for (const auto& [k, v] : tags)
        xml += std::string("    <tag k=\"") + k + "\" v=\"" + v + "\"/>\n";
    return xml + "  </node>\n";
}

std::string Osm(const std::string& body)
{
    return "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"osmium/1.14.0\">\n"
           "  <bounds minlat=\"55\" minlon=\"37\" maxlat=\"56\" maxlon=\"38\"/>\n"
        + body + "</osm>\n";
}

const std::string kTaggedAndUntagged = Osm(
    Node("55.7000000", "37.6000000", {{"highway", "speed_camera"}, {"maxspeed", "60"}, {"direction", "NE"}})
    + Node("55.7100000", "37.6100000",
           {{"highway", "speed_camera"}, {"direction", "270"}, {"maxspeed", "30 mph"}})
    + Node("55.7200000", "37.6200000", {{"highway", "speed_camera"}, {"direction", "90;270"}})
    + Node("55.7300000", "37.6300000", {{"highway", "speed_camera"}, {"maxspeed", "RU:urban"}})
    + Node("55.7400000", "37.6400000",
           {{"highway", "speed_camera"}, {"direction", "forward"}, {"maxspeed", "none"}})
    + Node("55.7500000", "37.6500000", {{"amenity", "bench"}}) + Node("55.7600000", "37.6600000", {})
    + Node("55.7700000", "north", {{"highway", "speed_camera"}})
    + "  <way id=\"9\"><nd ref=\"1\"/><tag k=\"highway\" v=\"speed_camera\"/></way>\n"
    + "  <!-- <node lat=\"1\" lon=\"1\"><tag k=\"highway\" v=\"speed_camera\"/></node> -->\n");

struct Source
{
    const char* name;
    std::string bytes;
};

struct Count
{
    int read, added, duplicates, bad, firstBad, withoutPosition;
    bool damaged;
    int damagedLine;
};

TEST(CameraImportTest, ImportTable)
{
    struct Case
    {
        const char* name;
        std::string file;
        std::vector<Source> sources;
        std::string after;  // the file's text after the import
        std::vector<Count> counts;
    };
    const std::string moscow = "37.618423,55.751244,1,60,1,90\n";
    const std::string damagedFile = std::string(kHeader) + moscow + "a line of the user's own\n";
    // clang-format off
    const Case kCases[] = {
        {"the same format into a new file", "",
         {{"a.txt", std::string(kHeader) + "11.5,48.1,2,0,0,0\r\n" + moscow}},
         std::string(kHeader) + "11.500000,48.100000,2,0,0,0\n" + moscow,
         {{2, 2, 0, 0, 0, 0, false, 0}}},
        {"the same format in UTF-16", std::string(kHeader),
         {{"utf16.txt", Utf16Le(u"X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\r\n37.618423,55.751244,1,60,1,90\r\n")}},
         std::string(kHeader) + moscow,
         {{1, 1, 0, 0, 0, 0, false, 0}}},
        {"OpenStreetMap, tagged and untagged directions", std::string(kHeader),
         {{"moscow.osm", kTaggedAndUntagged}},
         std::string(kHeader)
             + "37.600000,55.700000,1,60,1,45\n"    // NE
             + "37.610000,55.710000,1,48,1,270\n"   // degrees; 30 mph
             + "37.620000,55.720000,1,0,2,90\n"     // two opposite directions: both ways
             + "37.630000,55.730000,1,0,0,0\n"      // untagged; a limit by zone: unknown
             + "37.640000,55.740000,1,0,0,0\n",     // forward names no heading
         {{5, 5, 0, 0, 0, 1, false, 0}}},
        {"duplicates merged", std::string(kHeader) + moscow,
         {{"a.txt", std::string(kHeader)
                        + "37.618523,55.751244,1,60,1,100\n"   // 6 m east, 10 degrees off: merged
                        + "37.618523,55.751244,1,60,1,270\n"   // 6 m east, the other way: kept
                        + "37.618823,55.751244,1,60,1,90\n"    // 25 m east: kept
                        + "37.618423,55.751244,1,60,0,0\n"},    // the same place, all directions: kept
          {"b.osm", Osm(Node("55.7512440", "37.6188330", {{"highway", "speed_camera"}, {"direction", "E"}, {"maxspeed", "60"}})
                        + Node("55.7512440", "37.6184330", {{"highway", "speed_camera"}}))}},  // near the ones of a.txt
         std::string(kHeader) + moscow
             + "37.618523,55.751244,1,60,1,270\n"
             + "37.618823,55.751244,1,60,1,90\n"
             + "37.618423,55.751244,1,60,0,0\n",
         {{4, 3, 1, 0, 0, 0, false, 0}, {2, 0, 2, 0, 0, 0, false, 0}}},
        {"damaged lines counted", "",
         {{"a.txt", std::string(kHeader) + moscow + "37.6;55.7;1;60;1;90\n\n11.5,48.1,2,0,0,0\n11.5,48.1,7,0,0,0\n"}},
         std::string(kHeader) + moscow + "11.500000,48.100000,2,0,0,0\n",
         {{2, 2, 0, 2, 3, 0, false, 0}}},
        {"the file's own damaged lines and missing line end stay", damagedFile + "12,50,1,0,0,0",
         {{"a.txt", "13,51,1,0,0,0\n"}},
         damagedFile + "12,50,1,0,0,0\n13.000000,51.000000,1,0,0,0\n",
         {{1, 1, 0, 0, 0, 0, false, 0}}},
        {"nothing new leaves the file as it was", damagedFile,
         {{"a.txt", moscow}},
         damagedFile,
         {{1, 0, 1, 0, 0, 0, false, 0}}},
        // Found by the cameras file's fuzz target: a source was decoded before it was scanned,
        // so the scan passed over a second byte-order mark that the cameras file keeps as a
        // line it cannot read.
        {"a source is read as the cameras file is", "",
         {{"two-marks.txt", "\xEF\xBB\xBF\xEF\xBB\xBF" + moscow + "\xEF\xBB\xBF" + moscow}},
         "", {{0, 0, 0, 2, 1, 0, false, 0}}},
        {"damaged XML", "",
         {{"cut.osm", "<osm>\n" + Node("55.7", "37.6", {{"highway", "speed_camera"}}) + "  <node lat=\"55.8\" lon=\"37.7\"\n"}},
         "", {{1, 1, 0, 0, 0, 0, true, 5}}},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<ImportSource> sources;
        for (const Source& s : c.sources)
            sources.push_back({s.name, s.bytes});
        const ImportResult result = ImportCameras(c.file, sources);
        ASSERT_EQ(result.counts.size(), c.counts.size());
        bool damaged = false;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            SCOPED_TRACE(c.sources[i].name);
            const ImportCount& got = result.counts[i];
            const Count& want = c.counts[i];
            EXPECT_EQ(got.nRead, want.read);
            EXPECT_EQ(got.nAdded, want.added);
            EXPECT_EQ(got.nDuplicates, want.duplicates);
            EXPECT_EQ(got.nBadLines, want.bad);
            EXPECT_EQ(got.nFirstBadLine, want.firstBad);
            EXPECT_EQ(got.nWithoutPosition, want.withoutPosition);
            EXPECT_EQ(got.bDamaged, want.damaged);
            EXPECT_EQ(got.nDamagedLine, want.damagedLine);
            damaged = damaged || want.damaged;
        }
        EXPECT_EQ(result.bDamaged, damaged);
        if (!damaged) {
            EXPECT_EQ(result.text, c.after);
            // What was written reads back whole.
            EXPECT_EQ(ParseCameraText(result.text).cameras.size(),
                      ParseCameraText(c.file).cameras.size() + static_cast<std::size_t>(result.nAdded));
        }
    }
}

TEST(CameraImportTest, LimitsFromMaxspeed)
{
    struct Case
    {
        const char* value;
        int kmh;  // 0: none
    };
    const Case kCases[] = {
        {"60", 60},
        {" 90 ", 90},
        {"60 km/h", 60},
        {"60km/h", 60},
        {"60 kmh", 60},
        {"50 mph", 80},
        {"20 MPH", 32},
        {"none", 0},
        {"signals", 0},
        {"RU:urban", 0},
        {"60;80", 0},
        {"60 knots", 0},
        {"0", 0},
        {"1000", 0},
        {"", 0},
        {"-30", 0},
        {"99999999999999999999", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(OsmMaxSpeedKmh(c.value).value_or(0), c.kmh);
    }
}

TEST(CameraImportTest, DirectionsFromTheDirectionTag)
{
    struct Case
    {
        const char* value;
        int dirType;
        float direction;
    };
    const Case kCases[] = {
        {"N", Camera::kOneDirection, 0.0f},        {"nne", Camera::kOneDirection, 22.5f},
        {"SW", Camera::kOneDirection, 225.0f},     {"NNW", Camera::kOneDirection, 337.5f},
        {"135", Camera::kOneDirection, 135.0f},    {"12.5", Camera::kOneDirection, 12.5f},
        {"360", Camera::kOneDirection, 0.0f},      {"-90", Camera::kOneDirection, 270.0f},
        {"90;270", Camera::kBothWays, 90.0f},      {"N;S", Camera::kBothWays, 0.0f},
        {"10;200", Camera::kBothWays, 10.0f},      {"0;90", Camera::kAllDirections, 0.0f},
        {"forward", Camera::kAllDirections, 0.0f}, {"backward", Camera::kAllDirections, 0.0f},
        {"both", Camera::kAllDirections, 0.0f},    {"0-90", Camera::kAllDirections, 0.0f},
        {"north", Camera::kAllDirections, 0.0f},   {"", Camera::kAllDirections, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        Camera camera;
        camera.nDirType = Camera::kOneDirection;
        camera.fDirection = 77.0f;
        ApplyOsmDirection(c.value, camera);
        EXPECT_EQ(camera.nDirType, c.dirType);
        EXPECT_FLOAT_EQ(camera.fDirection, c.direction);
    }
}

TEST(CameraImportTest, XmlEntitiesAndQuotes)
{
    EXPECT_EQ(DecodeXmlText("a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;"), "a & b <c> \"d\" 'e'");
    EXPECT_EQ(DecodeXmlText("&#1050;&#x430;&#X43C;"), "Кам");
    EXPECT_EQ(DecodeXmlText("&#0; &#xD800; &#x110000;"), "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD");
    EXPECT_EQ(DecodeXmlText("&unknown; & &#; &#xZZ; &amp"), "&unknown; & &#; &#xZZ; &amp");
    // A ';' up to 12 characters after the '&' can end a reference, one further on cannot; a
    // long value of '&' without one stays as it is (each '&' looks no further than that).
    EXPECT_EQ(DecodeXmlText("&#x000000041; &#x0000000041;"), "A &#x0000000041;");
    const std::string ampersands = std::string(100000, '&') + ";";
    EXPECT_EQ(DecodeXmlText(ampersands), ampersands);

    CXmlScanner scanner("<a k='single \"q\"' v=\"double 'q'\" e = \"x&amp;y\"/><b></b >");
    XmlTag tag;
    ASSERT_TRUE(scanner.Next(tag));
    EXPECT_EQ(tag.kind, XmlTag::Kind::Empty);
    EXPECT_EQ(tag.name, "a");
    ASSERT_EQ(tag.attributes.size(), 3u);
    EXPECT_EQ(*tag.Attribute("k"), "single \"q\"");
    EXPECT_EQ(*tag.Attribute("v"), "double 'q'");
    EXPECT_EQ(*tag.Attribute("e"), "x&y");
    EXPECT_EQ(tag.Attribute("z"), nullptr);
    ASSERT_TRUE(scanner.Next(tag));
    EXPECT_EQ(tag.kind, XmlTag::Kind::Start);
    ASSERT_TRUE(scanner.Next(tag));
    EXPECT_EQ(tag.kind, XmlTag::Kind::End);
    EXPECT_EQ(tag.name, "b");
    EXPECT_FALSE(scanner.Next(tag));
    EXPECT_FALSE(scanner.Damaged());
}

TEST(CameraImportTest, DamagedXmlEndsTheScanWithItsLine)
{
    struct Case
    {
        const char* name;
        const char* xml;
        int line;
    };
    const Case kCases[] = {
        {"a comment not closed", "<osm>\n<!-- cut", 2},
        {"a tag not closed", "<osm>\n\n<node lat=\"1\"", 3},
        {"a value not closed", "<osm>\n<node lat=\"1>\n</osm>", 2},
        {"a value without quotes", "<osm><node lat=1/>", 1},
        {"a tag without a name", "<osm>\n< node/>", 2},
        {"an end tag with attributes", "<osm></osm x=\"1\">", 1},
        {"a declaration not closed", "<!DOCTYPE osm [ <!ENTITY a 'b'> ", 1},
        {"a processing instruction not closed", "<?xml version='1.0'", 1},
        {"a lone slash", "<node/ >", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CXmlScanner scanner(c.xml);
        XmlTag tag;
        int tags = 0;
        while (scanner.Next(tag))
            ASSERT_LT(++tags, 10);
        EXPECT_TRUE(scanner.Damaged());
        EXPECT_EQ(scanner.DamagedLine(), c.line);
    }
    // Every cut of a whole extract ends, damaged or not, and never reads more cameras than it has.
    for (std::size_t n = 0; n <= kTaggedAndUntagged.size(); ++n) {
        const OsmCameraRead read = ReadOsmCameras(std::string_view(kTaggedAndUntagged).substr(0, n));
        ASSERT_LE(read.cameras.size(), 5u) << n;
    }
}

TEST(CameraImportTest, RemoveTakesOutOnlyTheCamerasNearThePlace)
{
    const std::string text = std::string("\xEF\xBB\xBF") + kHeader + "37.618423,55.751244,1,60,1,90\r\n"
        + "not a camera\n" + "37.618823,55.751244,1,60,1,90\n"  // 25 m east
        + "37.620000,55.751244,1,60,1,90\n"                     // 99 m east
        + "37.618423,55.751244,2,0,0,0";                        // the same place, last without a line end
    struct Case
    {
        const char* name;
        double radius;
        std::size_t removed;
        std::string after;
    };
    const Case kCases[] = {
        {"within 10 m", 10.0, 2,
         std::string("\xEF\xBB\xBF") + kHeader
             + "not a camera\n37.618823,55.751244,1,60,1,90\n37.620000,55.751244,1,60,1,90\n"},
        {"within 50 m", 50.0, 3,
         std::string("\xEF\xBB\xBF") + kHeader + "not a camera\n37.620000,55.751244,1,60,1,90\n"},
        {"within a metre of nothing", 1.0, 2,
         std::string("\xEF\xBB\xBF") + kHeader
             + "not a camera\n37.618823,55.751244,1,60,1,90\n37.620000,55.751244,1,60,1,90\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const RemoveResult result = RemoveCamerasNear(text, {55.751244, 37.618423}, c.radius);
        EXPECT_EQ(result.removed.size(), c.removed);
        EXPECT_EQ(result.text, c.after);
    }
    const RemoveResult far = RemoveCamerasNear(text, {48.0, 11.0}, 1000.0);
    EXPECT_TRUE(far.removed.empty());
    EXPECT_EQ(far.text, text);
}

// Found by the cameras file's fuzz target: removing the first line took the file's byte-order
// mark with it, and a line after it that began with a second mark (which cannot be read) then
// read as a camera. Then: with no mark on the first line, a second line's own mark became the
// file's once the first was removed.
TEST(CameraImportTest, RemovingTheFirstLineKeepsTheByteOrderMark)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        const char* name;
        std::string text;
        std::string after;
        std::size_t camerasAfter;
        int badAfter;
    };
    const Case kCases[] = {
        {"a camera after it", bom + "1,2,1,0,0,0\n3,4,1,0,0,0\n", bom + "3,4,1,0,0,0\n", 1, 0},
        {"a line with a mark of its own", bom + "1,2,1,0,0,0\n" + bom + "3,4,1,0,0,0\n",
         bom + bom + "3,4,1,0,0,0\n", 0, 1},
        {"the only line", bom + "1,2,1,0,0,0", bom, 0, 0},
        // Found by the fuzz target too: the first line had no mark, the second was a mark alone.
        {"no mark, then a line with a mark of its own",
         "1,2,1,0,0,0\n" + bom + "\nX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n",
         bom + bom + "\nX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n", 0, 2},
        {"no mark, then a camera with a mark of its own", "1,2,1,0,0,0\n" + bom + "3,4,1,0,0,0\n",
         bom + bom + "3,4,1,0,0,0\n", 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const RemoveResult result = RemoveCamerasNear(c.text, {2.0, 1.0}, 10.0);
        EXPECT_EQ(result.removed.size(), 1u);
        EXPECT_EQ(result.text, c.after);
        const CameraText after = ParseCameraText(result.text);
        EXPECT_EQ(after.cameras.size(), c.camerasAfter);
        EXPECT_EQ(after.nBadLines, c.badAfter);
    }
}

}  // namespace
