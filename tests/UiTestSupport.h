#pragma once
#include "platform/ColorQt.h"
#include "platform/LogFont.h"
#include "platform/QtFont.h"
#include "platform/TileColours.h"
#include "ui/MyDialog.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace uitest {

// Bitmap 129 as the dialogs must show it, rows top first.
constexpr int kTile[8][6][3] = {
    {{20, 24, 24}, {19, 21, 22}, {19, 21, 22}, {20, 23, 24}, {23, 26, 27}, {22, 26, 26}},
    {{19, 22, 22}, {35, 39, 40}, {35, 40, 41}, {26, 29, 30}, {19, 20, 21}, {17, 19, 19}},
    {{19, 22, 22}, {37, 42, 43}, {37, 42, 43}, {27, 30, 32}, {19, 20, 20}, {16, 18, 18}},
    {{17, 19, 20}, {32, 35, 37}, {33, 36, 37}, {23, 26, 28}, {13, 14, 15}, {12, 14, 15}},
    {{22, 25, 26}, {24, 26, 27}, {24, 26, 27}, {23, 26, 26}, {22, 25, 26}, {22, 25, 26}},
    {{30, 34, 35}, {20, 22, 22}, {19, 21, 22}, {25, 28, 28}, {37, 42, 43}, {36, 40, 41}},
    {{28, 32, 33}, {18, 21, 21}, {18, 21, 22}, {24, 27, 27}, {36, 41, 42}, {34, 39, 40}},
    {{22, 27, 27}, {14, 16, 16}, {14, 16, 17}, {19, 22, 23}, {27, 32, 33}, {26, 31, 31}},
};

inline COLORREF Background(int x, int y)
{
    const int* p = kTile[y % 8][x % 6];
    return RGB(p[0], p[1], p[2]);
}

inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}

// Bold Times New Roman, the face of every dashboard tile, at height.
inline LogFont Times(int height)
{
    return MakeLogFont(u"Times New Roman", height, 700);
}

// A frameless dialog that records the commands its tiles send.
class RecordingDialog : public CMyDialog
{
public:
    RecordingDialog()
        : CMyDialog(IDD_MYDIALOG)
    {}

    void OnCommand(int nID) override
    {
        commands.push_back(nID);
        if (onCommand)
            onCommand(nID);
        else
            CMyDialog::OnCommand(nID);
    }

    std::vector<int> commands;
    std::function<void(int)> onCommand;
};

}  // namespace uitest
