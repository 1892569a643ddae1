/*
 * Checks the dialog base class on real widgets: its tiled background, window style, icon, fonts
 * and the ways a dialog ends. Painting is checked by grabbing the dialog into an image and
 * comparing pixels with Background. The modal tests queue their action with a zero timer before
 * DoModal, since that call blocks until something ends the dialog. Two small subclasses help: one
 * records its state at opening, the other refuses to close.
 */
#include "UiTestSupport.h"

#include "res/Resources.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"
#include "ui/ButtonRegion.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Reports the first five wrong pixels and just counts the rest, so a broken background does not
// flood the log. The increment stands after the comparison and so runs for wrong pixels alone. The
// loops include the bounds, as QRect gives the last pixel inside as its right and bottom.
void ExpectBackground(const QImage& image, const QRect& area)
{
    int wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (PixelAt(image, x, y) != Background(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << PixelAt(image, x, y)
                              << ", expected " << Background(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST(MyDialogTest, BitmapResourceIsTheSixByEightTile)
{
    const QImage tile = LoadBitmapResource(IDB_BACKGROUND);
    ASSERT_EQ(tile.size(), QSize(6, 8));
    ExpectBackground(tile, tile.rect());
    // An id without a bitmap gives a null image.
    EXPECT_TRUE(LoadBitmapResource(130).isNull());
}

TEST(MyDialogTest, IconResourceIsThirtyTwoSquare)
{
    const QIcon icon = LoadIconResource(IDR_MAINFRAME);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
    EXPECT_TRUE(LoadIconResource(1).isNull());
}

TEST(MyDialogTest, BackgroundRepeatsFromTheClientOrigin)
{
    for (int id : {IDD_MYDIALOG, IDD_VERSTEL_DIALOG}) {
        SCOPED_TRACE(id);
        CMyDialog dialog(id);
        // 61 x 37 is no multiple of the 6 x 8 tile: one column and five rows are left over, so cut
        // tiles at the edges are checked too.
        dialog.resize(61, 37);
        ExpectBackground(dialog.grab().toImage(), QRect(0, 0, 61, 37));
    }
}

TEST(MyDialogTest, BackgroundShowsUnderALabelWithoutBrush)
{
    CMyDialog dialog(IDD_MYDIALOG);
    dialog.resize(120, 80);
    CMyStatic label;
    // An empty text and no frame: the label must leave every pixel to the dialog.
    ASSERT_TRUE(label.CreateLabel({7, 5, 100, 60}, RGB(255, 0, 0), LABEL_LEFT, QString(), &dialog, nullptr));
    // Checks the whole dialog, both the 93 x 55 pixels under the label and those around it.
    ExpectBackground(dialog.grab().toImage(), QRect(0, 0, 120, 80));
}

TEST(MyDialogTest, TemplatesGiveCaptionOrFramelessWindow)
{
    CMyDialog dashboard(IDD_VERSTEL_DIALOG);
    EXPECT_EQ(dashboard.windowTitle(), QStringLiteral("Verstel"));
    EXPECT_FALSE(dashboard.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dashboard.size(), QSize(738, 333));
    EXPECT_EQ(FaceName(dashboard.DialogFont()), QStringLiteral("Microsoft Sans Serif"));

    CMyDialog dialog(IDD_MYDIALOG);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    EXPECT_EQ(FaceName(dialog.DialogFont()), QStringLiteral("MS Sans Serif"));
}

TEST(MyDialogTest, IconIsNullUnlessSet)
{
    CMyDialog plain(IDD_MYDIALOG);
    plain.OnInitDialog();
    EXPECT_TRUE(plain.windowIcon().isNull());
    EXPECT_TRUE(plain.OnQueryDragIcon().isNull());

    CMyDialog withIcon(IDD_VERSTEL_DIALOG);
    // Set before OnInitDialog, which hands it to the window.
    withIcon.m_hIcon = LoadIconResource(IDR_MAINFRAME);
    EXPECT_TRUE(withIcon.OnInitDialog());
    // QIcon has no equality operator; equal cache keys show that both hold the same icon.
    EXPECT_EQ(withIcon.windowIcon().cacheKey(), withIcon.m_hIcon.cacheKey());
    EXPECT_EQ(withIcon.OnQueryDragIcon().cacheKey(), withIcon.m_hIcon.cacheKey());
}

// Records whether it was initialised before it became visible, and ends by a command.
class EndingDialog : public CMyDialog
{
public:
    EndingDialog(int nEndWith)
        : CMyDialog(IDD_MYDIALOG)
        , m_nEndWith(nEndWith)
    {}

    bool OnInitDialog() override
    {
        CMyDialog::OnInitDialog();
        visibleAtInit = isVisible();
        ++inits;
        // Size before centring, as the centred position depends on the size.
        MoveWindow(0, 0, 403, 363);
        CenterWindow();
        // A posted event and a timer must both run inside the modal loop.
        QTimer::singleShot(0, this, [this] { OnCommand(m_nEndWith); });
        return true;
    }

    // Starts true, so a dialog whose OnInitDialog did not run fails the check for false.
    bool visibleAtInit = true;
    int inits = 0;

private:
    int m_nEndWith;
};

TEST(MyDialogTest, DoModalReturnsTheEndingCommand)
{
    struct Case
    {
        const char* name;
        int command;
        int result;
    };
    const Case cases[] = {{"ok", IDOK, IDOK}, {"cancel", IDCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingDialog dialog(c.command);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.inits, 1);
        EXPECT_FALSE(dialog.visibleAtInit);
        EXPECT_EQ(dialog.size(), QSize(403, 363));
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(MyDialogTest, OtherCommandsDoNotEndTheDialog)
{
    CMyDialog dialog(IDD_MYDIALOG);
    int result = -1;
    QTimer::singleShot(0, &dialog, [&] {
        // 1024 must leave the dialog open; IDCANCEL then ends it, or DoModal would not return.
        dialog.OnCommand(1024);
        EXPECT_TRUE(dialog.isVisible());
        dialog.OnCommand(IDCANCEL);
    });
    result = dialog.DoModal();
    EXPECT_EQ(result, IDCANCEL);
}

TEST(MyDialogTest, EscapeAndCloseEndWithCancel)
{
    CMyDialog byEscape(IDD_MYDIALOG);
    QTimer::singleShot(0, &byEscape, [&] { QTest::keyClick(&byEscape, Qt::Key_Escape); });
    EXPECT_EQ(byEscape.DoModal(), IDCANCEL);

    CMyDialog byClose(IDD_MYDIALOG);
    QTimer::singleShot(0, &byClose, [&] { byClose.close(); });
    EXPECT_EQ(byClose.DoModal(), IDCANCEL);
}

class StubbornDialog : public CMyDialog
{
public:
    StubbornDialog()
        : CMyDialog(IDD_VERSTEL_DIALOG)
    {}
    // Counts the request without calling the base, so nothing ends the dialog and close() reports
    // false.
    void OnClose() override { ++closes; }
    int closes = 0;
};

TEST(MyDialogTest, CloseThatDoesNotEndKeepsTheWindow)
{
    StubbornDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.close());
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_TRUE(dialog.isVisible());
    // EndDialog does not depend on OnClose, so it ends even this dialog and sets the result.
    dialog.EndDialog(IDOK);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDOK);
}

TEST(MyDialogTest, NestedDialogsKeepTheirOwnBackground)
{
    CMyDialog outer(IDD_MYDIALOG);
    outer.resize(30, 20);
    int inner = 0;
    QTimer::singleShot(0, &outer, [&] {
        auto* nested = new CMyDialog(IDD_MYDIALOG);
        // Queued before the nested DoModal, which runs its own loop inside the outer dialog's
        // timer callback and blocks there until OnOK.
        QTimer::singleShot(0, nested, [nested] { nested->OnOK(); });
        inner = nested->DoModal();
        delete nested;
        // Grabbed after the nested dialog is deleted: its end must not take the outer dialog's
        // background with it.
        ExpectBackground(outer.grab().toImage(), QRect(0, 0, 30, 20));
        outer.OnCancel();
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(inner, IDOK);
}

TEST(MyDialogTest, ParentFontIsTheTemplateFontOfADialogOnly)
{
    CMyDialog dialog(IDD_MYDIALOG);
    QWidget plain;
    ASSERT_NE(ParentLogFont(&dialog), nullptr);
    EXPECT_EQ(ParentLogFont(&dialog)->lfHeight, -11);
    // A plain widget or no parent gives null, so a caller must check the result before reading it.
    EXPECT_EQ(ParentLogFont(&plain), nullptr);
    EXPECT_EQ(ParentLogFont(nullptr), nullptr);
}

}  // namespace
