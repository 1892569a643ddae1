/*
 * Checks how a tile cuts and stores its text, takes its font and shape, and turns mouse events
 * into commands. The plain tests build a CUniButton and read its members directly. The TapTest
 * cases show a dialog with two tiles, deliver events either through the window or straight to the
 * tile with Send, and compare the ids gathered in dialog->commands, in order. The onCommand
 * handler runs inside the tile's own mouse handling, which lets a test delete the dialog or open a
 * modal one in mid-tap. ExpectTheOtherTileTakesItsTap adds 1025 to the commands, so comparisons of
 * the whole list come before it or count it.
 */
#include "UiTestSupport.h"

#include "ui/ButtonRegion.h"
#include "ui/UniButton.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace uitest;

namespace {

using Look = CUniButton::Look;

// Gives the lines' texts in order, so that one comparison covers their number, order and content.
QStringList Texts(const CUniButton& tile)
{
    QStringList texts;
    for (const TextLine& line : tile.m_lines)
        texts << line.text;
    return texts;
}

// A piece keeps the space that ended it, and whatever follows the last space is a piece too, even
// when empty: "км " gives "км " and "". A line feed does not cut by itself, so "a\n b" gives "a\n
// " and "b".
TEST(UniButtonTest, CaptionSplitsAfterEverySpace)
{
    struct Case
    {
        const char* name;
        QString caption;
        QStringList lines;
    };
    const Case cases[] = {
        {"two words", QStringLiteral("Одометр, км"), {QStringLiteral("Одометр, "), QStringLiteral("км")}},
        {"one word", QStringLiteral("0.0"), {QStringLiteral("0.0")}},
        {"row breaks",
         QStringLiteral("Максимум \n  \n 0.0"),
         {QStringLiteral("Максимум "), QStringLiteral("\n "), QStringLiteral(" "), QStringLiteral("\n "),
          QStringLiteral("0.0")}},
        {"line feed not after a space",
         QStringLiteral("a\n b"),
         {QStringLiteral("a\n "), QStringLiteral("b")}},
        {"empty", QString(), {QString()}},
        {"trailing space", QStringLiteral("км "), {QStringLiteral("км "), QString()}},
        {"only U+0020 cuts", QStringLiteral("a\tb\u00A0c"), {QStringLiteral("a\tb\u00A0c")}},
    };
    const LogFont font = Times(-18);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUniButton tile;
        // Cleared first, so that the check below shows SetCaption itself marking the tile dirty.
        tile.m_bDirty = false;
        tile.SetCaption(c.caption, &font);
        EXPECT_EQ(Texts(tile), c.lines);
        EXPECT_TRUE(tile.m_bDirty);
        // Each piece carries its own colour and font, the empty ones included.
        for (const TextLine& line : tile.m_lines) {
            EXPECT_EQ(line.colour, 0u);
            EXPECT_EQ(line.font.lfHeight, -18);
        }
    }
}

TEST(UniButtonTest, LongPieceIsCutAt255Characters)
{
    CUniButton tile;
    const LogFont font = Times(-18);
    // With no space in the text, only the length limit cuts it: 600 = 255 + 255 + 90.
    tile.SetCaption(QString(600, u'x'), &font);
    ASSERT_EQ(tile.m_lines.size(), 3u);
    EXPECT_EQ(tile.m_lines[0].text.size(), 255);
    EXPECT_EQ(tile.m_lines[1].text.size(), 255);
    EXPECT_EQ(tile.m_lines[2].text.size(), 90);
}

TEST(UniButtonTest, CaptionOfMoreThan999WordsKeepsThemAll)
{
    CUniButton tile;
    const LogFont font = Times(-8);
    QString caption;
    for (int i = 0; i < 1200; ++i)
        caption += QStringLiteral("a ");
    tile.SetCaption(caption, &font);
    // 1200 pieces of "a " and the empty one after the last space.
    EXPECT_EQ(tile.m_lines.size(), 1201u);
}

// An index below the count replaces that line, the count itself or a negative index is refused,
// and an index past the count appends one line without filling a gap. With five lines, 0 to 4
// replace, 5 fails, and 6 and 999 both append a sixth.
TEST(UniButtonTest, SetTextLineReplacesAppendsOrRejects)
{
    const LogFont times8 = Times(-8);
    const LogFont times32 = Times(-32);
    // The field accepted is both the expected return value and the expected dirty flag: a refused
    // call must leave the tile unmarked as well as unchanged.
    struct Case
    {
        const char* name;
        int index;
        bool accepted;
        QStringList lines;
    };
    const QStringList five = {QStringLiteral("Максимум "), QStringLiteral("\n "), QStringLiteral(" "),
                              QStringLiteral("\n "), QStringLiteral("0.0")};
    const Case cases[] = {
        {"index 2 replaces the third", 2, true, {five[0], five[1], QStringLiteral("new"), five[3], five[4]}},
        {"index 999 appends a sixth", 999, true, five + QStringList{QStringLiteral("new")}},
        {"index 6 appends too", 6, true, five + QStringList{QStringLiteral("new")}},
        {"index 0 replaces the first", 0, true, QStringList{QStringLiteral("new")} + five.mid(1)},
        {"index 5, the count, is rejected", 5, false, five},
        {"negative index is rejected", -1, false, five},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUniButton tile;
        tile.SetCaption(QStringLiteral("Максимум \n  \n 0.0"), &times8);
        // SetCaption has just set the flag; left set, it would hide whether SetTextLine touches
        // it.
        tile.m_bDirty = false;
        EXPECT_EQ(tile.SetTextLine(c.index, QStringLiteral("new"), &times32), c.accepted);
        EXPECT_EQ(Texts(tile), c.lines);
        EXPECT_EQ(tile.m_bDirty, c.accepted);
        if (c.accepted) {
            // An appended line lands at position 5 however large the index, so 999 is looked up at
            // 5 and 2 at 2. Index 5 is refused and does not get here.
            const std::size_t at = c.index >= 5 ? 5 : static_cast<std::size_t>(c.index);
            EXPECT_EQ(tile.m_lines[at].font.lfHeight, -32);
        }
    }
}

TEST(UniButtonTest, FontWithoutArgumentComesFromParentOrFallback)
{
    // The parents are declared before the tiles, so the tiles are destroyed first and leave their
    // parents. In the other order a parent would delete a child that lives on the stack.
    CMyDialog dialog(IDD_MYDIALOG);
    QWidget plain;
    CUniButton onDialog;
    ASSERT_TRUE(
        onDialog.CreateButton(QStringLiteral("x"), MakeButtonRegion(10, 40, 60, 15), &dialog, 1, 0, 0));
    ASSERT_EQ(onDialog.m_lines.size(), 1u);
    EXPECT_EQ(onDialog.m_lines[0].font.lfHeight, -11);
    EXPECT_EQ(FaceName(onDialog.m_lines[0].font), QStringLiteral("MS Sans Serif"));

    CUniButton onPlain;
    // A plain QWidget supplies no dialog font, so the tile falls back to bold Times New Roman of
    // height -14 with the Russian character set.
    ASSERT_TRUE(onPlain.CreateButton(QStringLiteral("x"), MakeButtonRegion(10, 40, 60, 15), &plain, 1, 0, 0));
    EXPECT_EQ(onPlain.m_lines[0].font.lfHeight, -14);
    EXPECT_EQ(onPlain.m_lines[0].font.lfWeight, 700);
    EXPECT_EQ(onPlain.m_lines[0].font.lfCharSet, RUSSIAN_CHARSET);
    EXPECT_EQ(FaceName(onPlain.m_lines[0].font), QStringLiteral("Times New Roman"));
}

TEST(UniButtonTest, FaceNameIsCopiedWithRoomForThirty)
{
    CUniButton tile;
    LogFont font = Times(-8);
    for (int i = 0; i < 31; ++i)
        font.lfFaceName[i] = u'a';
    // Index 999 on a tile without lines appends, so the text is at m_lines[0]. Of the 31 letters
    // in the face name, the last is dropped.
    tile.SetTextLine(999, QStringLiteral("x"), &font);
    EXPECT_EQ(FaceName(tile.m_lines[0].font).size(), 30);
}

TEST(UniButtonTest, CreateButtonMovesTheShapeAndFindsItsCentre)
{
    CMyDialog dialog(IDD_MYDIALOG);
    CUniButton tile;
    // The offset of 7, 9 gives CreateButton something to remove: the stored region must start at
    // 0, 0, while the tile's place comes only from the last two arguments.
    const QRegion shape = MakeButtonRegion(10, 80, 154, CORNER_BOTTOMRIGHT).translated(7, 9);
    ASSERT_TRUE(tile.CreateButton(QStringLiteral("0.0"), shape, &dialog, 1010, 165, 56));
    EXPECT_EQ(tile.geometry(), QRect(165, 56, 154, 80));
    EXPECT_EQ(tile.m_hRgn.boundingRect(), QRect(0, 0, 154, 80));
    // The widget's mask and m_hRgn are the same region and have to change together.
    EXPECT_EQ(tile.mask(), tile.m_hRgn);
    // Half the width and height of the shape: 154 / 2 = 77 and 80 / 2 = 40.
    EXPECT_EQ(tile.m_ptCenter, QPoint(77, 40));
    EXPECT_EQ(tile.GetDlgCtrlID(), 1010);
    // The caption is held twice, whole as the widget's text and cut into pieces in m_lines.
    EXPECT_EQ(tile.text(), QStringLiteral("0.0"));
    EXPECT_EQ(Texts(tile), QStringList{QStringLiteral("0.0")});
    EXPECT_TRUE(tile.m_bDirty);
    // The caller's region is untouched.
    EXPECT_EQ(shape.boundingRect().topLeft(), QPoint(7, 9));
}

// The shape and its centre are stored even though the call fails, but no text is. Odd sizes round
// down: 91 / 2 gives 45 and 55 / 2 gives 27.
TEST(UniButtonTest, CreateButtonWithoutParentFailsAndKeepsTheShape)
{
    CUniButton tile;
    EXPECT_FALSE(tile.CreateButton(QStringLiteral("x"), MakeButtonRegion(10, 55, 91, 15), nullptr, 5, 0, 0));
    EXPECT_TRUE(tile.m_lines.empty());
    EXPECT_EQ(tile.m_hRgn.boundingRect(), QRect(0, 0, 91, 55));
    EXPECT_EQ(tile.m_ptCenter, QPoint(45, 27));
}

// A shown dialog with one tile; taps go through the window as the platform delivers them.
class TapTest : public ::testing::Test
{
protected:
    // In window coordinates the first tile covers x 20 to 119 and y 30 to 89, the second y 100 to
    // 129. At and the fixed point 70, 115 rely on these places.
    void SetUp() override
    {
        dialog = std::make_unique<RecordingDialog>();
        dialog->resize(200, 140);
        // Allocated without a matching delete, because the dialog is the parent and destroys its
        // tiles.
        tile = new CUniButton;
        ASSERT_TRUE(tile->CreateButton(QStringLiteral("Ввод"), MakeButtonRegion(10, 60, 100, 15),
                                       dialog.get(), 1024, 20, 30));
        // A second tile below the first, out of the way of the points the tests use.
        other = new CUniButton;
        ASSERT_TRUE(other->CreateButton(QStringLiteral("Сброс"), MakeButtonRegion(10, 30, 100, 15),
                                        dialog.get(), 1025, 20, 100));
        dialog->show();
        // The tests that click through the window need its handle, which exists only once the
        // dialog has been shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    QWindow* Window() { return dialog->windowHandle(); }
    // A point of the tile in window coordinates.
    QPoint At(int x, int y) { return QPoint(20 + x, 30 + y); }

    // Hands the event straight to the tile, skipping the window's choice of the widget under the
    // pointer, so positions outside the tile arrive too. The handlers have finished when it
    // returns. The buttons argument is the state after the event: a release of the one held button
    // passes NoButton.
    void Send(QEvent::Type type, QPoint tilePos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(tilePos), QPointF(tile->mapToGlobal(tilePos)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(tile, &event);
    }

    // The tile holds no grab of its own within Qt: were it to, the other tile's tap would reach
    // it instead. (A grab on the X server, which would take the next click from every other
    // program, is PointerGrabTest's to catch.)
    void ExpectTheOtherTileTakesItsTap()
    {
        // Counts from the present length, so the check works after earlier commands. A failed
        // ASSERT here leaves only this helper, and the calling test goes on.
        const std::size_t before = dialog->commands.size();
        QTest::mouseClick(Window(), Qt::LeftButton, {}, QPoint(70, 115));
        ASSERT_EQ(dialog->commands.size(), before + 1);
        EXPECT_EQ(dialog->commands.back(), 1025);
    }

    // Owns both tiles: once it is reset, the two raw pointers below dangle.
    std::unique_ptr<RecordingDialog> dialog;
    CUniButton* tile = nullptr;
    CUniButton* other = nullptr;
};

TEST_F(TapTest, ReleaseInsideGivesExactlyOneCommand)
{
    dialog->onCommand = [](int) {};
    QTest::mousePress(Window(), Qt::LeftButton, {}, At(50, 30));
    EXPECT_TRUE(tile->m_bPressed);
    EXPECT_TRUE(tile->isDown());
    EXPECT_TRUE(dialog->commands.empty());
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, At(50, 30));
    EXPECT_EQ(dialog->commands, std::vector<int>{1024});
    EXPECT_FALSE(tile->m_bPressed);
    EXPECT_FALSE(tile->isDown());
    // Released inside: hovered and following the pointer, without holding a pointer grab.
    EXPECT_TRUE(tile->m_bHover);
    EXPECT_EQ(tile->ShownLook(), Look::Hover);
    ExpectTheOtherTileTakesItsTap();
}

TEST_F(TapTest, MoveOutsideAfterATapEndsTheHover)
{
    dialog->onCommand = [](int) {};
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(50, 30));
    ASSERT_EQ(tile->ShownLook(), Look::Hover);
    QTest::mouseMove(Window(), At(60, 35));
    EXPECT_EQ(tile->ShownLook(), Look::Hover);
    EXPECT_TRUE(tile->m_bHover);
    // x 150 is past the tile's width of 100 and falls on the bare dialog.
    QTest::mouseMove(Window(), At(150, 35));
    EXPECT_EQ(tile->ShownLook(), Look::Normal);
    EXPECT_FALSE(tile->m_bHover);
    ExpectTheOtherTileTakesItsTap();
}

TEST_F(TapTest, CutCornerCountsAsOutsideForHover)
{
    dialog->onCommand = [](int) {};
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(50, 30));
    // Inside the window rectangle but outside the rounded corner of the shape.
    QTest::mouseMove(Window(), At(0, 0));
    // Hover follows the shape, not the bounding rectangle, so a change to the region also moves
    // the place where the look returns to Normal.
    EXPECT_FALSE(tile->m_bHover);
    EXPECT_EQ(tile->ShownLook(), Look::Normal);
}

TEST_F(TapTest, ReleaseOutsideGivesNoCommandAndClearsThePress)
{
    dialog->onCommand = [](int) {};
    Send(QEvent::MouseButtonPress, QPoint(50, 30), Qt::LeftButton);
    ASSERT_TRUE(tile->m_bPressed);
    ASSERT_EQ(tile->ShownLook(), Look::Pressed);
    // While a button is held, Qt keeps sending the pointer's events to the pressed widget, so a
    // tile has to cope with positions beyond its edge.
    Send(QEvent::MouseMove, QPoint(150, 30), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, QPoint(150, 30), Qt::NoButton);
    EXPECT_TRUE(dialog->commands.empty());
    EXPECT_FALSE(tile->m_bPressed);
    EXPECT_FALSE(tile->isDown());
    EXPECT_EQ(tile->ShownLook(), Look::Normal);
    EXPECT_FALSE(tile->m_bHover);
    ExpectTheOtherTileTakesItsTap();
}

TEST_F(TapTest, TwoQuickTapsGiveTwoCommands)
{
    dialog->onCommand = [](int) {};
    // Two full clicks in quick succession; each release inside must send its own command.
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, At(50, 30));
    EXPECT_EQ(dialog->commands, (std::vector<int>{1024, 1024}));
}

// Qt delivers the second press of a quick pair as a MouseButtonDblClick event. The release after
// it still sends the command although m_bPressed is false, so that flag must not become a
// condition for sending.
TEST_F(TapTest, DoubleClickEventIsASecondPress)
{
    dialog->onCommand = [](int) {};
    Send(QEvent::MouseButtonPress, QPoint(50, 30), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, QPoint(50, 30), Qt::NoButton);
    Send(QEvent::MouseButtonDblClick, QPoint(50, 30), Qt::LeftButton);
    EXPECT_TRUE(tile->isDown());
    // The tile's own press steps do not run for it.
    EXPECT_FALSE(tile->m_bPressed);
    Send(QEvent::MouseButtonRelease, QPoint(50, 30), Qt::NoButton);
    EXPECT_EQ(dialog->commands, (std::vector<int>{1024, 1024}));
}

TEST_F(TapTest, PressCommandGoesOutAtOnce)
{
    dialog->onCommand = [](int) {};
    // With m_nCommandId set, the press sends that id, and the release still sends the tile's own
    // 1024 after it.
    tile->m_nCommandId = 1030;
    QTest::mousePress(Window(), Qt::LeftButton, {}, At(50, 30));
    EXPECT_EQ(dialog->commands, std::vector<int>{1030});
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, At(50, 30));
    EXPECT_EQ(dialog->commands, (std::vector<int>{1030, 1024}));
}

TEST_F(TapTest, DisabledTileGivesNoCommand)
{
    dialog->onCommand = [](int) {};
    tile->setEnabled(false);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(50, 30));
    EXPECT_TRUE(dialog->commands.empty());
}

// The command destroys the dialog, and the tile with it, while the tile's release handling is
// still on the stack. After sending a command the tile must therefore not touch its members unless
// it knows it still exists.
TEST_F(TapTest, HandlerThatDeletesTheDialogDoesNotCrashTheTile)
{
    // A QPointer turns null when its object dies, whereas the fixture's raw pointer would not show
    // it.
    QPointer<CUniButton> watched(tile);
    dialog->onCommand = [this](int) { dialog.reset(); };
    Send(QEvent::MouseButtonPress, QPoint(50, 30), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, QPoint(50, 30), Qt::NoButton);
    EXPECT_EQ(dialog, nullptr);
    EXPECT_TRUE(watched.isNull());
    // Nothing of the tile is left to hold the pointer; a grab on the X server is PointerGrabTest's.
}

// The second dialog runs its own event loop inside the first tile's release, so the outer tap is
// unfinished while the inner one is handled.
TEST_F(TapTest, ModalDialogInsideTheClickGetsTheTaps)
{
    int nestedResult = 0;
    dialog->onCommand = [&](int) {
        RecordingDialog nested;
        nested.resize(200, 120);
        CUniButton ok;
        ok.CreateButton(QStringLiteral("OK"), MakeButtonRegion(10, 60, 100, 15), &nested, IDOK, 20, 30);
        // The same spot of the screen as the tile below: the tap must reach the new dialog.
        QTimer::singleShot(0, &nested, [&] {
            nested.move(dialog->pos());
            QTest::mouseClick(nested.windowHandle(), Qt::LeftButton, {}, At(50, 30));
        });
        // The zero timer fires only in the loop that DoModal starts, when the nested dialog has
        // its window handle. The OK tile's command ends the loop with IDOK.
        nestedResult = nested.DoModal();
    };
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(50, 30));
    EXPECT_EQ(nestedResult, IDOK);
    // Still one command: the second tap did not fall through to the tile underneath.
    EXPECT_EQ(dialog->commands, std::vector<int>{1024});
}

TEST_F(TapTest, ModalDialogOverAHoveredTileGetsTheTap)
{
    dialog->onCommand = [](int) {};
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(50, 30));
    // The point of this case is that the tile is still hovered when the modal dialog opens.
    ASSERT_EQ(tile->ShownLook(), Look::Hover);
    RecordingDialog results;
    results.resize(200, 120);
    CUniButton close;
    close.CreateButton(QStringLiteral("Закрыть"), MakeButtonRegion(10, 60, 100, 15), &results, IDCANCEL, 20,
                       30);
    // The tap reaching the dialog's tile, not the hovered one below, shows that nothing holds it.
    QTimer::singleShot(0, &results,
                       [&] { QTest::mouseClick(results.windowHandle(), Qt::LeftButton, {}, At(50, 30)); });
    EXPECT_EQ(results.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog->commands, std::vector<int>{1024});
    ExpectTheOtherTileTakesItsTap();
}

// A tile hidden while hovered gets no later move to end its hover, yet it must not keep the next
// taps.
TEST_F(TapTest, HiddenTileLeavesTheNextTapsToTheWindow)
{
    dialog->onCommand = [](int) {};
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(50, 30));
    ASSERT_EQ(tile->ShownLook(), Look::Hover);
    tile->hide();
    ExpectTheOtherTileTakesItsTap();
    // Where the hidden tile was, a tap sends nothing.
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(50, 30));
    // 1024 comes from the first click and 1025 from the helper; the last tap adds nothing.
    EXPECT_EQ(dialog->commands, (std::vector<int>{1024, 1025}));
}

}  // namespace
