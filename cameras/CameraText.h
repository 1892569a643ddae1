#pragma once
#include "cameras/Camera.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The text of a cameras file, in the format other navigation software reads for speed cameras:
// a header line, then one camera a line, "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION": longitude and
// latitude in decimal degrees, the type (1 fixed, 2 mobile, 3 red light, 4 section), the limit
// in km/h (0 unknown), which traffic it watches (0 all, 1 one direction, 2 both ways) and the
// heading of that traffic in degrees. Lines end in LF or CR LF; blank lines are allowed.
inline constexpr std::string_view kCameraHeader = "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION";

enum class CameraLineKind {
    Camera,
    Header,  // the header, as the first line that is not blank
    Blank,
    Bad  // cannot be read as a camera
};

struct CameraLine
{
    CameraLineKind kind = CameraLineKind::Blank;
    int nNumber = 0;        // from 1
    std::string_view text;  // the line as it stands in the text, with its line end
    Camera camera;          // when kind is Camera
};

// Reads a line without its line end as a camera: six comma-separated numbers, blanks around
// each allowed; X within ±180, Y within ±90, TYPE 1 to 4, SPEED 0 to 999, DIRTYPE 0 to 2,
// DIRECTION 0 to 360. False for anything else, the camera then left as it was.
bool ParseCameraLine(std::string_view line, Camera& camera);

// The camera as a line of the file, with its LF: six decimals of a degree (a tenth of a
// metre) and the direction in whole degrees. Independent of the C locale.
std::string FormatCameraLine(const Camera& camera);

// Calls visit for every line of the text (a UTF-8 byte-order mark before the first is passed
// over), in order; a last line without a line end counts, an empty end of the text does not.
void ScanCameraText(std::string_view text, const std::function<void(const CameraLine&)>& visit);

struct CameraText
{
    std::vector<Camera> cameras;
    int nBadLines = 0;
    int nFirstBadLine = 0;  // from 1; 0 when every line was read
};

// The cameras of the text, in its order; the lines that cannot be read are counted and skipped.
CameraText ParseCameraText(std::string_view text);

// One line for stderr about the lines of the file at path that were skipped, without a line
// end: "PATH: 3 lines cannot be read and are skipped, the first is line 7" ("PATH: line 7
// cannot be read and is skipped" for one). Empty when none were.
std::string SkippedLinesMessage(const std::string& path, const CameraText& text);
