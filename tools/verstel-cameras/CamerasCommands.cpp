/*
 * Carries out import, list and remove on the text of one cameras file: ReadFileText loads it, the
 * camera functions work on it in memory, and WriteFileText stores the new text only when cameras
 * were added or removed. An import reads and merges all its sources before it writes, so an
 * unreadable or damaged source leaves the cameras file as it was. Results go to stdout and
 * complaints to stderr, which keeps listings fit for a pipe.
 */
#include "CamerasCommands.h"

#include "cameras/CameraEdit.h"
#include "cameras/CameraFile.h"
#include "cameras/CameraText.h"
#include "platform/DurableFile.h"
#include "platform/TextEncoding.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// OpenStreetMap extracts of a whole country are large; nothing a computer cannot hold.
constexpr std::size_t kMaxSourceBytes = std::size_t{4} * 1024 * 1024 * 1024;

void Error(const std::string& message)
{
    std::fprintf(stderr, "verstel-cameras: %s\n", message.c_str());
}

// The cameras file's text as UTF-8: empty when it is missing; false when it cannot be read.
bool ReadFileText(const std::string& path, std::string& text)
{
    FileBytes file = ReadRegularFile(path, kMaxCameraFileBytes);
    if (!file.strError.empty()) {
        Error(file.strError);
        return false;
    }
    const DecodedText decoded = DecodeText(file.bytes);
    const bool utf16 = decoded.encoding == TextEncoding::Utf16Le || decoded.encoding == TextEncoding::Utf16Be;
    // Damage matters only for UTF-16, where the decoded text replaces the bytes and a later write
    // would lose what could not be decoded. Bytes in other encodings are passed on unchanged, so
    // there is nothing to lose.
    if (utf16 && decoded.damaged) {
        Error(path + ": damaged UTF-16 text, left as it is");
        return false;
    }
    text = utf16 ? decoded.text : std::move(file.bytes);
    return true;
}

bool WriteFileText(const std::string& path, const std::string& text)
{
    // ReplaceFileContents answers with the error's text; an empty string means success.
    const std::string error = ReplaceFileContents(path, text);
    if (!error.empty())
        Error(error);
    return error.empty();
}

const char* TypeName(int type)
{
    switch (type) {
    case Camera::kFixed: return "fixed";
    case Camera::kMobile: return "mobile";
    case Camera::kRedLight: return "red-light";
    // Section has no case of its own, so a number outside the three above also prints as
    // "section".
    default: return "section";
    }
}

std::string Describe(const Camera& c)
{
    char line[160];
    // Rounded first, then wrapped: 359.7 becomes 360 and prints as 0. A camera watching both ways
    // at 270 prints "270/90", since (270 + 180) % 360 is 90.
    const long direction = std::lround(c.fDirection) % 360;
    std::string facing = c.nDirType == Camera::kOneDirection ? std::to_string(direction)
        : c.nDirType == Camera::kBothWays
        ? std::to_string(direction) + "/" + std::to_string((direction + 180) % 360)
        : "all";
    // The temporary strings behind c_str() live until this statement ends, so snprintf can still
    // read them. A line longer than the buffer is cut, not written past its end.
    std::snprintf(line, sizeof line, "%.6f\t%.6f\t%s\t%s\t%s", c.dLat, c.dLon, TypeName(c.nType),
                  c.nSpeed > 0 ? std::to_string(c.nSpeed).c_str() : "-", facing.c_str());
    return line;
}

void PrintCount(const std::string& name, const ImportCount& count)
{
    // The line is built in pieces: the optional counts below are appended only when above zero,
    // and the last printf ends it.
    std::printf("%s: cameras read %d, added %d, duplicates left out %d", name.c_str(), count.nRead,
                count.nAdded, count.nDuplicates);
    if (count.nBadLines > 0)
        std::printf(", lines that cannot be read %d (the first is line %d)", count.nBadLines,
                    count.nFirstBadLine);
    if (count.nWithoutPosition > 0)
        std::printf(", camera nodes without a position %d", count.nWithoutPosition);
    std::printf("\n");
}

}  // namespace

int RunImport(const CamerasOptions& options)
{
    std::string fileText;
    if (!ReadFileText(options.strFile, fileText))
        return 1;
    // All sources are held in memory together before the first is merged, so a last file that
    // cannot be read stops the import before anything has happened.
    std::vector<std::string> contents;
    contents.reserve(options.sources.size());
    for (const std::string& path : options.sources) {
        FileBytes source = ReadRegularFile(path, kMaxSourceBytes);
        // A missing source is an error, while a missing cameras file merely counts as empty. The
        // text is filled in here so that the next check catches both kinds of failure.
        if (source.bMissing)
            source.strError = path + ": No such file or directory";
        if (!source.strError.empty()) {
            Error(source.strError + "; nothing imported");
            return 1;
        }
        contents.push_back(std::move(source.bytes));
    }
    std::vector<ImportSource> sources;
    for (std::size_t i = 0; i < contents.size(); ++i)
        sources.push_back({options.sources[i], contents[i]});
    const ImportResult result = ImportCameras(fileText, sources);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // counts runs parallel to sources. Every source is reported, even when another one is
        // damaged, before the result is judged as a whole.
        const ImportCount& count = result.counts[i];
        if (count.bDamaged)
            Error(sources[i].name + ": damaged XML at line " + std::to_string(count.nDamagedLine)
                  + "; nothing imported");
        else
            PrintCount(sources[i].name, count);
    }
    if (result.bDamaged)
        return 1;
    // When every camera was a duplicate nothing is written: the file keeps its bytes, and a
    // missing one is not created.
    if (result.nAdded > 0 && !WriteFileText(options.strFile, result.text))
        return 1;
    std::printf("%s: cameras added %d\n", options.strFile.c_str(), result.nAdded);
    return 0;
}

int RunList(const CamerasOptions& options)
{
    std::string fileText;
    if (!ReadFileText(options.strFile, fileText))
        return 1;
    const CameraText text = ParseCameraText(fileText);
    std::printf("lat\tlon\ttype\tlimit\tdirection\n");
    for (const Camera& camera : text.cameras)
        std::printf("%s\n", Describe(camera).c_str());
    // Skipped lines are only a warning: it goes to stderr after the list and the exit status stays
    // 0.
    const std::string skipped = SkippedLinesMessage(options.strFile, text);
    if (!skipped.empty())
        Error(skipped);
    return 0;
}

int RunRemove(const CamerasOptions& options)
{
    std::string fileText;
    if (!ReadFileText(options.strFile, fileText))
        return 1;
    const RemoveResult result
        = RemoveCamerasNear(fileText, {options.dNearLat, options.dNearLon}, options.dRadiusM);
    // Written before the removals are printed, so a "removed" line is shown only once the change
    // is stored. Finding no camera in the radius is no error: the file is left alone and the count
    // is 0.
    if (!result.removed.empty() && !WriteFileText(options.strFile, result.text))
        return 1;
    for (const Camera& camera : result.removed)
        std::printf("removed\t%s\n", Describe(camera).c_str());
    std::printf("%s: cameras removed %zu\n", options.strFile.c_str(), result.removed.size());
    return 0;
}
