#pragma once
#include "platform/ColorRef.h"

// Indexes of the system colours the controls draw with.
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

// The Windows Classic 3-D scheme, fixed so that a tile looks the same on every theme.
constexpr COLORREF kClassicBtnFace = RGB(212, 208, 200);
constexpr COLORREF kClassicBtnShadow = RGB(128, 128, 128);
constexpr COLORREF kClassicBtnHighlight = RGB(255, 255, 255);
constexpr COLORREF kClassic3DDkShadow = RGB(64, 64, 64);
constexpr COLORREF kClassic3DLight = RGB(212, 208, 200);

// The colour of a system colour index; black for an index the layer does not know.
COLORREF GetSysColor(int index);
