#pragma once
#include "dashboard/VerstelDlg.h"
#include "platform/SharedFonts.h"
#include "trip/RunSettings.h"

#include <QString>

#include <array>

// A text line that replaces one of those the caption split into. With pNumber the line is
// that run setting followed by szText.
struct TileLine
{
    int nIndex = -1;  // -1: no line
    const char* szText = nullptr;
    LogFont SharedFonts::*pFont = nullptr;
    int RunSettings::*pNumber = nullptr;
};

// One tile of the dashboard: where it is, its shape (the rounded corners, a MakeButtonRegion
// mask), the texts it starts with and their fonts.
struct DashboardTile
{
    CUniButton CVerstelDlg::*pTile;
    int nId;
    int x, y, w, h;
    int nCorners;
    const char* szWindowText;
    const char* szCaption;
    LogFont SharedFonts::*pFont;
    std::array<TileLine, 3> lines;
};

// The sixteen tiles in the order they are created; they fill the block (10, 10)-(725, 323).
extern const std::array<DashboardTile, CVerstelDlg::kTileCount> kDashboardTiles;
// The order in which a resize moves the tiles.
extern const std::array<CUniButton CVerstelDlg::*, CVerstelDlg::kTileCount> kTileMoveOrder;

// The text of a line, with its run setting when it has one.
QString TileLineText(const TileLine& line, const RunSettings& run);
