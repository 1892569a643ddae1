#include "dashboard/StaleSpeedLook.h"

#include "platform/SysColors.h"
#include "trip/SpeedControl.h"
#include "ui/UniButton.h"

void ApplyStaleSpeedLook(CUniButton& tile)
{
    tile.SetFaceColours(CSpeedControl::kColourOff);
    for (TextLine& line : tile.m_lines)
        line.colour = GetSysColor(COLOR_BTNSHADOW);
    // Text and colours are taken at the next paint only when the tile is marked.
    tile.m_bDirty = true;
}
