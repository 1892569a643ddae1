#pragma once
#include "cameras/Camera.h"
#include "trip/GeoPoint.h"

#include <string>
#include <string_view>
#include <vector>

// Changes to a cameras file's text as the cameras tool makes them: cameras imported from other
// files, cameras near a place removed. Every line not added or removed stays byte for byte,
// the lines that cannot be read included.

// A file to import: the same text format, or an OpenStreetMap XML extract (told by its first
// character, '<').
struct ImportSource
{
    std::string name;
    std::string_view bytes;
};

struct ImportCount
{
    bool bXml = false;
    int nRead = 0;        // cameras read from the source
    int nAdded = 0;       // of them, added to the file
    int nDuplicates = 0;  // of them, left out: a camera within 20 m facing the same way is there
    int nBadLines = 0;    // lines that cannot be read (same format)
    int nFirstBadLine = 0;
    int nWithoutPosition = 0;  // camera nodes without a usable position (XML)
    bool bDamaged = false;     // damaged XML: the source is not imported
    int nDamagedLine = 0;
};

struct ImportResult
{
    std::string text;                 // the file's new text
    std::vector<ImportCount> counts;  // one per source, in order
    int nAdded = 0;
    bool bDamaged = false;  // a source was damaged: nothing is to be written
};

// The text of the cameras file (UTF-8) with the cameras of the sources added at its end, in
// their order, each unless a camera of the file or one added before it is its duplicate. The
// header is written first when the file has no line yet.
ImportResult ImportCameras(std::string_view fileText, const std::vector<ImportSource>& sources);

struct RemoveResult
{
    std::string text;
    std::vector<Camera> removed;  // in the file's order
};

// The text without the lines of the cameras within radiusM of where.
RemoveResult RemoveCamerasNear(std::string_view fileText, const GeoPoint& where, double radiusM);
