#include "cameras/CameraEdit.h"

#include "cameras/Angles.h"
#include "cameras/CameraMerge.h"
#include "cameras/CameraText.h"
#include "cameras/OsmCameras.h"
#include "platform/TextEncoding.h"

namespace {

// The cameras of one source, with what was counted reading it.
std::vector<Camera> ReadSource(const ImportSource& source, ImportCount& count)
{
    count.bXml = LooksLikeXml(source.bytes);
    if (count.bXml) {
        OsmCameraRead osm = ReadOsmCameras(source.bytes);
        count.nWithoutPosition = osm.nWithoutPosition;
        count.bDamaged = osm.bDamaged;
        count.nDamagedLine = osm.nDamagedLine;
        return std::move(osm.cameras);
    }
    // Read as the cameras file is read (ReadCameraFile): other software may have written it in
    // UTF-16; any other text is scanned as it is, the scan passing over one UTF-8 byte-order mark.
    const DecodedText decoded = DecodeText(source.bytes);
    const bool utf16 = decoded.encoding == TextEncoding::Utf16Le || decoded.encoding == TextEncoding::Utf16Be;
    CameraText text = ParseCameraText(utf16 ? std::string_view(decoded.text) : source.bytes);
    count.nBadLines = text.nBadLines;
    count.nFirstBadLine = text.nFirstBadLine;
    return std::move(text.cameras);
}

}  // namespace

ImportResult ImportCameras(std::string_view fileText, const std::vector<ImportSource>& sources)
{
    ImportResult result;
    CCameraMerger merger;
    bool hasContent = false;
    ScanCameraText(fileText, [&](const CameraLine& line) {
        hasContent = hasContent || line.kind != CameraLineKind::Blank;
        if (line.kind == CameraLineKind::Camera)
            merger.Offer(line.camera);
    });
    std::string added;
    for (const ImportSource& source : sources) {
        ImportCount& count = result.counts.emplace_back();
        const std::vector<Camera> cameras = ReadSource(source, count);
        count.nRead = static_cast<int>(cameras.size());
        result.bDamaged = result.bDamaged || count.bDamaged;
        for (const Camera& camera : cameras) {
            if (merger.Offer(camera)) {
                added += FormatCameraLine(camera);
                ++count.nAdded;
            } else {
                ++count.nDuplicates;
            }
        }
        result.nAdded += count.nAdded;
    }
    result.text = std::string(fileText);
    if (!added.empty()) {
        if (!result.text.empty() && result.text.back() != '\n')
            result.text += '\n';
        if (!hasContent)
            result.text += std::string(kCameraHeader) + "\n";
        result.text += added;
    }
    return result;
}

RemoveResult RemoveCamerasNear(std::string_view fileText, const GeoPoint& where, double radiusM)
{
    // The byte-order mark before the first line belongs to the file, not to that line: it stays
    // when the line goes (else the next line would start the text, a mark of its own passed over).
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    RemoveResult result;
    ScanCameraText(fileText, [&](const CameraLine& line) {
        if (line.kind == CameraLineKind::Camera
            && DistanceM(where, {line.camera.dLat, line.camera.dLon}) <= radiusM) {
            result.removed.push_back(line.camera);
            if (line.nNumber == 1 && line.text.starts_with(kUtf8Bom))
                result.text.append(kUtf8Bom);
            return;
        }
        // A later line that begins with a mark of its own (files joined one after another) cannot
        // be read. Brought to the start of the text, its mark would be read as the file's and the
        // line with it: the file's mark goes before it, and the line reads as it did.
        if (result.text.empty() && line.nNumber > 1 && line.text.starts_with(kUtf8Bom))
            result.text.append(kUtf8Bom);
        result.text.append(line.text);
    });
    return result;
}
