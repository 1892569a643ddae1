/*
 * Answers system colour queries from the fixed Classic palette with a plain switch, whatever theme
 * the desktop uses.
 */
#include "platform/SysColors.h"

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_BTNFACE: return kClassicBtnFace;
    case COLOR_BTNSHADOW: return kClassicBtnShadow;
    case COLOR_BTNHIGHLIGHT: return kClassicBtnHighlight;
    case COLOR_3DDKSHADOW: return kClassic3DDkShadow;
    case COLOR_3DLIGHT: return kClassic3DLight;
    default: return RGB(0, 0, 0);
    }
}
