#pragma once
#include "gps/GpsFix.h"

#include <cstddef>

// Text of a coordinate, Windows-1251, at most 16 characters, such as
// "55°45'12.3'' СШ": selector 1 is a latitude, anything else a longitude. The text is cut to
// fit size - 1 characters as well; size 0 writes nothing. The dashboard passes 19 bytes.
void FormatCoord(const GpsCoord& coord, int selector, char* out, std::size_t size);
