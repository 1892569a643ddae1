/*
 * Runs the camera dialog modally with a script that taps its buttons and compares painted pixels
 * with the expected picture or background. The picture is found by a relative file name, so each
 * test first enters a temporary working directory and writes, spoils or removes the file there. A
 * script has to end with a tap on an enabled button, which closes the dialog and gives RunModal
 * its result.
 */
#include "DialogTestSupport.h"
#include "GpsTestSupport.h"
#include "UiTestSupport.h"

#include "dialogs/AddCamDlg.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace dlgtest;

namespace {

// The default 40 x 30 picture is painted from (10, 10), so it covers x 10 to 49 and y 10 to 39. A
// failed ASSERT leaves only this helper; the calling test goes on.
void WritePicture(QColor colour, QSize size = {40, 30})
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromLatin1(CAddCamDlg::kPictureFile), "PNG"));
}

// grab() renders the dialog anew, so each call is a paint that sees the file as it is at that
// moment.
COLORREF PaintedAt(CAddCamDlg& dlg, int x, int y)
{
    return uitest::PixelAt(dlg.grab().toImage(), x, y);
}

TEST(AddCamDlgTest, PictureIsReadFromTheWorkingDirectoryOnEveryPaint)
{
    gpstest::CTempWorkDir dir;
    CAddCamDlg dlg(MakeSharedFonts());
    RunModal<CAddCamDlg>(dlg, [&](CAddCamDlg& d) {
        WritePicture(Qt::red);
        EXPECT_EQ(PaintedAt(d, 10, 10), RGB(255, 0, 0));
        EXPECT_EQ(PaintedAt(d, 49, 39), RGB(255, 0, 0));
        // Just outside the picture's own size the background shows.
        EXPECT_EQ(PaintedAt(d, 50, 40), uitest::Background(50, 40));
        EXPECT_EQ(PaintedAt(d, 9, 9), uitest::Background(9, 9));
        WritePicture(Qt::blue);
        EXPECT_EQ(PaintedAt(d, 10, 10), RGB(0, 0, 255));
        Tap(d.m_btnCancel);
    });
}

TEST(AddCamDlgTest, MissingOrCorruptPicturePaintsNothing)
{
    gpstest::CTempWorkDir dir;
    CAddCamDlg dlg(MakeSharedFonts());
    const int result = RunModal<CAddCamDlg>(dlg, [&](CAddCamDlg& d) {
        EXPECT_EQ(PaintedAt(d, 10, 10), uitest::Background(10, 10));
        // A correct PNG signature followed by junk: the file looks like a PNG but cannot be
        // decoded.
        std::ofstream(CAddCamDlg::kPictureFile, std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
        EXPECT_EQ(PaintedAt(d, 10, 10), uitest::Background(10, 10));
        WritePicture(Qt::green);
        EXPECT_EQ(PaintedAt(d, 10, 10), RGB(0, 255, 0));
        // With the file gone the green picture must vanish too, which shows that no earlier
        // picture is kept.
        std::remove(CAddCamDlg::kPictureFile);
        EXPECT_EQ(PaintedAt(d, 10, 10), uitest::Background(10, 10));
        // The buttons still work.
        Tap(d.m_btnSave);
    });
    EXPECT_EQ(result, IDOK);
}

TEST(AddCamDlgTest, ButtonsEndTheDialog)
{
    gpstest::CTempWorkDir dir;
    struct Case
    {
        const char* name;
        // A pointer to member, so that a row can name the button before the dialog of its round
        // exists.
        CUniButton CAddCamDlg::*button;
        int result;
    };
    const Case kCases[] = {
        {"save", &CAddCamDlg::m_btnSave, IDOK},
        {"cancel", &CAddCamDlg::m_btnCancel, IDCANCEL},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CAddCamDlg dlg(MakeSharedFonts());
        const int result = RunModal<CAddCamDlg>(dlg, [&](CAddCamDlg& d) {
            EXPECT_EQ(d.size(), QSize(455, 320));
            EXPECT_EQ(d.m_stTitle.GetWindowText(), QStringLiteral("Новая камера"));
            EXPECT_EQ(d.m_stTitle.geometry(), QRect(10, 10, 320, 45));
            EXPECT_EQ(d.m_btnSave.geometry(), QRect(10, 55, 150, 45));
            EXPECT_EQ(d.m_btnCancel.geometry(), QRect(170, 55, 150, 45));
            EXPECT_EQ(Caption(d.m_btnSave), QStringLiteral("Сохранить"));
            EXPECT_EQ(Caption(d.m_btnCancel), QStringLiteral("Отмена"));
            Tap(d.*c.button);
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST(AddCamDlgTest, WithoutAFixSaveIsDisabledAndATapOnItDoesNothing)
{
    gpstest::CTempWorkDir dir;
    CAddCamDlg dlg(MakeSharedFonts());
    dlg.m_bCanSave = false;
    bool stayed = false;
    const int result = RunModal<CAddCamDlg>(dlg, [&](CAddCamDlg& d) {
        EXPECT_FALSE(d.m_btnSave.isEnabled());
        EXPECT_TRUE(d.m_btnCancel.isEnabled());
        Tap(d.m_btnSave);
        // Noted inside the script, because after the tap on Cancel the dialog is closed in any
        // case.
        stayed = d.isVisible() && QApplication::activeModalWidget() == &d;
        Tap(d.m_btnCancel);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
