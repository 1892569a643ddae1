/*
 * Holds the dashboard's layout as data: one table gives each tile its place, shape, starting texts
 * and fonts, the other the order in which a resize moves them. CVerstelDlg walks the first table
 * to create the tiles, to find one by its command ID and to refresh the lines that show a run
 * setting, whose text comes from TileLineText. Rows name tiles, fonts and settings by pointers to
 * members, so the tables are constant and are applied to the window and settings at hand.
 */
#include "dashboard/DashboardTiles.h"

#include "ui/NumberText.h"

namespace {

using D = CVerstelDlg;
using F = SharedFonts;
using R = RunSettings;

}  // namespace

// clang-format off
const std::array<DashboardTile, D::kTileCount> kDashboardTiles = {{
    // tile, command ID, x, y, width, height, rounded corners, window text, caption, its font, text lines
    {&D::m_btnSpeedTitle,  D::IDC_SPEED_TITLE,   10,  10, 309,  45,  3, "Скорость, км/ч (выкл)", "Скорость, км/ч (выкл)",        &F::m_lfTimes18, {}},
    {&D::m_btnSpeed,       D::IDC_SPEED,         10,  56, 154,  80,  8, "0.0",                   "0.0",                          &F::m_lfTimes44, {}},
    {&D::m_btnSpeedMax,    D::IDC_SPEED_MAX,    165,  56, 154,  80,  4, "0.0",                   "Максимум \n  \n 0.0",          &F::m_lfTimes8,  {{{0, "Максимум", &F::m_lfTimes18}, {4, "0.0", &F::m_lfTimes32}}}},
    {&D::m_btnPosition,    D::IDC_POSITION,     329,  10, 256, 126, 15, "",                      "0°0'0.0'' \n 0°0'0.0'' \n 0°", &F::m_lfTimes32, {{{0, "0°0'0.0'' СШ", &F::m_lfTimes32}, {2, "0°0'0.0'' ВД", &F::m_lfTimes32}, {4, "0°", &F::m_lfTimes32}}}},
    {&D::m_btnOdoTitle,    D::IDC_ODO_TITLE,    595,  10, 130,  45,  3, "Одометр, км",           "Одометр, км",                  &F::m_lfTimes18, {}},
    {&D::m_btnOdo1,        D::IDC_ODO1,         595,  56, 130,  70,  0, "0.000",                 "0.000",                        &F::m_lfTimes32, {}},
    {&D::m_btnOdo2,        D::IDC_ODO2,         595, 127, 130,  70,  0, "0.000",                 "0.000",                        &F::m_lfTimes32, {}},
    {&D::m_btnOdo3,        D::IDC_ODO3,         595, 198, 130,  70, 12, "0.000",                 "0.000",                        &F::m_lfTimes32, {}},
    {&D::m_btnStatus,      D::IDC_STATUS,        10, 278, 715,  45, 15, "",                      "",                             &F::m_lfTimes18, {}},
    {&D::m_btnAccelTitle,  D::IDC_ACCEL_TITLE,   10, 146, 338,  45,  3, "Ускорение, м/с²",       "Ускорение, м/с²",              &F::m_lfTimes18, {}},
    // The last letter is the Latin c; only the caption has the comma.
    {&D::m_btnRunTitle,    D::IDC_RUN_TITLE,    360, 146, 225,  45,  3, "Разгон 00.0 c",         "Разгон, 00.0 c",               &F::m_lfTimes18, {}},
    {&D::m_btnAccelMin,    D::IDC_ACCEL_MIN,     10, 192, 112,  76,  8, "0.00",                  "Минимум \n  \n 0.00",          &F::m_lfTimes8,  {{{0, "Минимум", &F::m_lfTimes18}, {4, "0.00", &F::m_lfTimes32}}}},
    {&D::m_btnAccel,       D::IDC_ACCEL,        123, 192, 112,  76,  0, "0.00",                  "0.00",                         &F::m_lfTimes44, {}},
    {&D::m_btnAccelMax,    D::IDC_ACCEL_MAX,    236, 192, 112,  76,  4, "0.00",                  "Максимум \n  \n 0.00",         &F::m_lfTimes8,  {{{0, "Максимум", &F::m_lfTimes18}, {4, "0.00", &F::m_lfTimes32}}}},
    {&D::m_btnRunSpeed,    D::IDC_RUN_SPEED,    360, 192, 112,  76,  8, "0.00",                  "100 \n  \n 99.9",              &F::m_lfTimes8,  {{{0, " км/ч", &F::m_lfTimes18, &R::nTargetSpeed}, {4, "99.9", &F::m_lfTimes32}}}},
    {&D::m_btnRunDistance, D::IDC_RUN_DISTANCE, 473, 192, 112,  76,  4, "0.00",                  "402 \n  \n 99.9",              &F::m_lfTimes8,  {{{0, " м", &F::m_lfTimes18, &R::nTargetDistance}, {4, "99.9", &F::m_lfTimes32}}}},
}};

// Holds each tile of kDashboardTiles once, in another order. The array size is fixed, so an entry
// left out would still compile and leave a null member pointer at the end, which OnSize would then
// use; a tile listed twice would move by twice the offset.
const std::array<CUniButton D::*, D::kTileCount> kTileMoveOrder = {
    &D::m_btnSpeedTitle, &D::m_btnSpeed,      &D::m_btnSpeedMax, &D::m_btnOdoTitle,
    &D::m_btnOdo1,       &D::m_btnOdo2,       &D::m_btnOdo3,     &D::m_btnStatus,
    &D::m_btnPosition,   &D::m_btnAccelTitle, &D::m_btnAccel,    &D::m_btnAccelMax,
    &D::m_btnAccelMin,   &D::m_btnRunTitle,   &D::m_btnRunSpeed, &D::m_btnRunDistance,
};
// clang-format on

QString TileLineText(const TileLine& line, const RunSettings& run)
{
    // Without a run setting the text is fixed and comes from the table as UTF-8.
    if (line.pNumber == nullptr)
        return QString::fromUtf8(line.szText);
    // The unit's text begins with its own space, so the format has none: a target speed of 100
    // with " км/ч" gives "100 км/ч".
    return FormatNumber("%d%s", run.*line.pNumber, line.szText);
}
