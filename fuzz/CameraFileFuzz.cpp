// The cameras file: the input is a camera line (the camera the new-camera dialog would add),
// then optionally a NUL and the file's bytes; without the NUL there is no file at first. The
// file is read as the dashboard reads it, the camera appended as the dialog appends it, the
// file read again, and the cameras near the new one removed from its text as the cameras tool
// removes them.
//
// Rules: every camera read lies within the ranges of its fields; scanned lines put together
// are the text byte for byte; a camera written as a line reads back as itself (within the six
// decimals and the whole degree of the line) and writes as the same line again; appending
// leaves every byte of a UTF-8 file where it was, and a damaged UTF-16 file is refused and
// left as it was; after an append the file reads as the cameras it had and the new one, with
// the same lines skipped; a removal takes out exactly the cameras near the place and keeps
// every other line; the file imported into itself adds nothing.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzWorkDir.h"

#include "cameras/Angles.h"
#include "cameras/CameraEdit.h"
#include "cameras/CameraFile.h"
#include "cameras/CameraText.h"
#include "cameras/OsmCameras.h"
#include "platform/TextEncoding.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Six decimals of a degree: half a unit of the last one, and a little for the double.
constexpr double kDegreeStep = 5e-7 + 1e-12;
constexpr double kRemoveRadiusM = 50.0;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

const fs::path& WorkDir()
{
    static const CFuzzWorkDir dir("cameras");
    return dir.Path();
}

std::optional<std::string> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckRanges(const Camera& c)
{
    FUZZ_REQUIRE(std::isfinite(c.dLat) && c.dLat >= -90.0 && c.dLat <= 90.0);
    FUZZ_REQUIRE(std::isfinite(c.dLon) && c.dLon >= -180.0 && c.dLon <= 180.0);
    FUZZ_REQUIRE(c.nType >= Camera::kFixed && c.nType <= Camera::kSection);
    FUZZ_REQUIRE(c.nSpeed <= 999);
    FUZZ_REQUIRE(c.nDirType <= Camera::kBothWays);
    FUZZ_REQUIRE(std::isfinite(c.fDirection) && c.fDirection >= 0.0f && c.fDirection <= 360.0f);
}

// The camera as it comes back from its line; the line reads back and writes as itself.
Camera RoundTrip(const Camera& camera)
{
    const std::string line = FormatCameraLine(camera);
    FUZZ_REQUIRE(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1);
    Camera back;
    FUZZ_REQUIRE(ParseCameraLine(std::string_view(line).substr(0, line.size() - 1), back));
    FUZZ_REQUIRE(std::fabs(back.dLat - camera.dLat) <= kDegreeStep);
    FUZZ_REQUIRE(std::fabs(back.dLon - camera.dLon) <= kDegreeStep);
    FUZZ_REQUIRE(back.nType == camera.nType && back.nSpeed == camera.nSpeed
                 && back.nDirType == camera.nDirType);
    FUZZ_REQUIRE(HeadingDifference(back.fDirection, camera.fDirection) <= 0.5 + 1e-4);
    FUZZ_REQUIRE(FormatCameraLine(back) == line);
    return back;
}

// The text's lines: whole, numbered from 1, and of the kind their content reads as.
CameraText CheckText(std::string_view text)
{
    std::string joined;
    int number = 0;
    int bad = 0;
    std::vector<Camera> cameras;
    ScanCameraText(text, [&](const CameraLine& line) {
        FUZZ_REQUIRE(line.nNumber == ++number);
        joined.append(line.text);
        if (line.kind == CameraLineKind::Camera) {
            CheckRanges(line.camera);
            cameras.push_back(line.camera);
        }
        bad += line.kind == CameraLineKind::Bad ? 1 : 0;
    });
    FUZZ_REQUIRE(joined == text);
    const CameraText parsed = ParseCameraText(text);
    FUZZ_REQUIRE(parsed.cameras == cameras);
    FUZZ_REQUIRE(parsed.nBadLines == bad);
    FUZZ_REQUIRE((bad == 0) == (parsed.nFirstBadLine == 0));

    // Written out again as a file of its own, the cameras read back whole.
    std::string written(kCameraHeader);
    written += '\n';
    std::vector<Camera> back;
    for (const Camera& camera : cameras) {
        back.push_back(RoundTrip(camera));
        written += FormatCameraLine(camera);
    }
    const CameraText again = ParseCameraText(written);
    FUZZ_REQUIRE(again.nBadLines == 0);
    FUZZ_REQUIRE(again.cameras == back);
    return parsed;
}

bool IsUtf16(std::string_view bytes)
{
    const TextEncoding encoding = DecodeText(bytes).encoding;
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

// The camera a line gives, or one in Moscow when it gives none.
Camera NewCamera(std::string_view line)
{
    Camera camera;
    camera.dLat = 55.751244;
    camera.dLon = 37.618423;
    camera.nDirType = Camera::kOneDirection;
    camera.fDirection = 90.0f;
    ParseCameraLine(line, camera);
    return camera;
}

void CheckRemoval(std::string_view text, const GeoPoint& where)
{
    const CameraText before = ParseCameraText(text);
    const RemoveResult removal = RemoveCamerasNear(text, where, kRemoveRadiusM);
    std::vector<Camera> far;
    std::vector<Camera> near;
    for (const Camera& camera : before.cameras)
        (DistanceM(where, {camera.dLat, camera.dLon}) <= kRemoveRadiusM ? near : far).push_back(camera);
    FUZZ_REQUIRE(removal.removed == near);
    const CameraText after = ParseCameraText(removal.text);
    FUZZ_REQUIRE(after.cameras == far);
    // A line that was skipped stays; a header after a removed camera may become the header.
    FUZZ_REQUIRE(after.nBadLines <= before.nBadLines && after.nBadLines + 1 >= before.nBadLines);
    // Only whole lines are taken out, and the byte-order mark of a first line stays with the
    // file: the rest is the text in its order.
    std::size_t at = 0;
    ScanCameraText(text, [&](const CameraLine& line) {
        // A later line with a mark of its own (never a camera, so kept) that comes to the start
        // has the file's mark put before it.
        if (at == 0 && line.nNumber > 1 && line.text.starts_with(kUtf8Bom)) {
            FUZZ_REQUIRE(removal.text.starts_with(kUtf8Bom));
            at += kUtf8Bom.size();
        }
        if (at + line.text.size() <= removal.text.size()
            && removal.text.compare(at, line.text.size(), line.text) == 0) {
            at += line.text.size();
            return;
        }
        FUZZ_REQUIRE(line.kind == CameraLineKind::Camera);
        if (line.nNumber == 1 && line.text.starts_with(kUtf8Bom)) {
            FUZZ_REQUIRE(removal.text.starts_with(kUtf8Bom));
            at += kUtf8Bom.size();
        }
    });
    FUZZ_REQUIRE(at == removal.text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const Camera camera = NewCamera(input.substr(0, nul));
    CheckRanges(camera);
    const Camera added = RoundTrip(camera);

    const fs::path path = WorkDir() / kCameraFileName;
    fs::remove(path);
    const bool exists = nul != std::string_view::npos;
    const std::string before = exists ? std::string(input.substr(nul + 1)) : std::string();
    if (exists)
        std::ofstream(path, std::ios::binary) << before;

    const bool utf16 = IsUtf16(before);
    const DecodedText decoded = DecodeText(before);
    const CameraText expected = CheckText(utf16 ? std::string_view(decoded.text) : std::string_view(before));
    const CameraFileRead read = ReadCameraFile(path.string());
    FUZZ_REQUIRE(read.strError.empty());
    FUZZ_REQUIRE(read.text.cameras == expected.cameras);
    FUZZ_REQUIRE(read.text.nBadLines == expected.nBadLines);
    FUZZ_REQUIRE(read.text.nFirstBadLine == expected.nFirstBadLine);

    const std::string error = AppendCamera(path.string(), camera);
    const std::optional<std::string> after = ReadBytes(path);
    if (utf16 && decoded.damaged) {
        FUZZ_REQUIRE(!error.empty());
        FUZZ_REQUIRE(after == before);
        return 0;
    }
    FUZZ_REQUIRE(error.empty());
    FUZZ_REQUIRE(after.has_value());
    FUZZ_REQUIRE(!IsUtf16(*after));
    if (!utf16)
        FUZZ_REQUIRE(after->starts_with(before));
    const CameraText text = CheckText(*after);
    std::vector<Camera> cameras = expected.cameras;
    cameras.push_back(added);
    FUZZ_REQUIRE(text.cameras == cameras);
    FUZZ_REQUIRE(text.nBadLines == expected.nBadLines);
    const CameraFileRead reread = ReadCameraFile(path.string());
    FUZZ_REQUIRE(reread.strError.empty() && reread.text.cameras == cameras);

    CheckRemoval(*after, {camera.dLat, camera.dLon});

    // Imported into itself, the file gains nothing: each camera is its own duplicate.
    if (!LooksLikeXml(*after)) {
        const ImportResult import = ImportCameras(*after, {{"cameras.txt", *after}});
        FUZZ_REQUIRE(!import.bDamaged && import.nAdded == 0 && import.text == *after);
        FUZZ_REQUIRE(import.counts.size() == 1
                     && import.counts.front().nRead == static_cast<int>(cameras.size()));
    }
    return 0;
}
