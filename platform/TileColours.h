#pragma once
#include "platform/ColorRef.h"

// The grey of every tile face and dialog label, and the face of a tile held down.
constexpr COLORREF kTileFace = RGB(175, 183, 187);
constexpr COLORREF kTilePressed = RGB(129, 178, 230);
