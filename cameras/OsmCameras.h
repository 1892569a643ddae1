#pragma once
#include "cameras/Camera.h"

#include <optional>
#include <string_view>
#include <vector>

// Speed cameras from an OpenStreetMap XML extract (.osm, as osmium and the editors write it):
// every node tagged highway=speed_camera becomes a fixed camera at the node's position, with
//  - maxspeed as its limit: km/h ("60", "60 km/h") or miles an hour ("40 mph"); anything else
//    ("none", "RU:urban", "60;80") leaves the limit unknown;
//  - direction as the heading of the traffic it watches: degrees ("45") or a compass point
//    ("NE", one of the 16 from N to NNW), one direction; two opposite ones ("90;270"), both
//    ways. Untagged, or given in a way that names no heading (forward, backward, a range),
//    it watches all directions.
// Ways and relations are passed over: a camera mapped as a way's node carries its tags itself.
struct OsmCameraRead
{
    std::vector<Camera> cameras;
    int nCameraNodes = 0;      // nodes tagged highway=speed_camera
    int nWithoutPosition = 0;  // of them, skipped: lat or lon missing or not a position
    bool bDamaged = false;     // the XML is damaged; the cameras before the damage are read
    int nDamagedLine = 0;      // from 1
};

// The cameras of the extract.
OsmCameraRead ReadOsmCameras(std::string_view xml);

// Whether the bytes look like XML: the first thing after blanks (and a UTF-8 byte-order
// mark) is '<'.
bool LooksLikeXml(std::string_view bytes);

// A maxspeed value in km/h; none when it gives no number of km/h.
std::optional<int> OsmMaxSpeedKmh(std::string_view value);

// The direction value as the camera's DIRTYPE and direction; all directions when it names no heading.
void ApplyOsmDirection(std::string_view value, Camera& camera);
