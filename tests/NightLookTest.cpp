// The night's colours of the dashboard and of the dialogs, measured on their pictures: the
// dashboard's mean luminance at night at most a quarter of the day's (a dialog's, mostly dark
// pattern by day too, at most half), every text at least 4.5:1 against its face, speed control's colours still told apart, and the day's pictures as they
// were after a night.
#include "DashboardTestSupport.h"
#include "GpsTestSupport.h"
#include "PictureLight.h"
#include "TestDashboard.h"

#include "app/VerstelApp.h"
#include "dashboard/StaleSpeedLook.h"
#include "dialogs/AddCamDlg.h"
#include "dialogs/InfoAccelDlg.h"
#include "dialogs/InfoBrakeDlg.h"
#include "dialogs/NumPadDlg.h"
#include "dialogs/SetSpeedDlg.h"
#include "platform/TextEncoding.h"
#include "trip/SpeedControl.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace lighttest;

namespace {

constexpr double kMinContrast = 4.5;

// The inside of a shape, off its bevel and rounded rim.
QRegion Inside(const QRegion& shape)
{
    constexpr int d = 3;
    return shape.intersected(shape.translated(d, d))
        .intersected(shape.translated(-d, -d))
        .intersected(shape.translated(d, -d))
        .intersected(shape.translated(-d, d));
}

QImage Picture(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Every tile's text against its face, and every label's colour against all that lies under its
// text, on the picture of the window.
void ExpectReadable(QWidget& window, const QImage& picture)
{
    for (CUniButton* tile : window.findChildren<CUniButton*>()) {
        QString text;
        for (const TextLine& line : tile->m_lines)
            text += line.text;
        if (text.trimmed().isEmpty())
            continue;  // the status tile before the first notification
        SCOPED_TRACE("tile " + std::to_string(tile->GetDlgCtrlID()));
        const InkOnFace ink = TextOnFace(picture, Inside(tile->m_hRgn).translated(tile->pos()));
        EXPECT_GE(ink.Contrast(), kMinContrast);
        EXPECT_GE(ink.nInkPixels, 10) << "the text's own colour is drawn in whole pixels";
    }
    for (CMyStatic* label : window.findChildren<CMyStatic*>()) {
        const QString text = label->GetWindowText();
        if (text.isEmpty())
            continue;
        SCOPED_TRACE(text.toStdString());
        // What the label shows without its text (the pattern, a fill, a picture under it): the
        // pixels that differ are the text's, and most of them have the text's own colour.
        label->SetWindowText(QString());
        const QImage bare = Picture(window);
        label->SetWindowText(text);
        std::vector<QPoint> drawn;
        std::map<QRgb, int> colours;
        const QRect box = label->geometry();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (bare.pixel(x, y) != picture.pixel(x, y)) {
                    drawn.emplace_back(x, y);
                    ++colours[picture.pixel(x, y)];
                }
        ASSERT_FALSE(drawn.empty());
        const auto most = std::max_element(colours.begin(), colours.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const COLORREF ink = FromQColor(QColor(most->first));
        // The text's colour against everything it is drawn over.
        double worst = 21.0;
        for (const QPoint& p : drawn)
            worst = std::min(worst, ContrastRatio(ink, FromQColor(bare.pixelColor(p))));
        EXPECT_GE(worst, kMinContrast);
    }
}

class NightLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::make_unique<gpstest::CTempWorkDir>();
        // No receiver: the status tile tells so, every other tile shows its start values.
        UseTestSettings(m_dir->Path(), 9, 4800);
        theApp.m_nSpeedControl = 1;
    }

    void TearDown() override
    {
        theApp.m_gps.Stop();
        theApp.m_lookChoice = LookChoice::Auto;
        m_dir.reset();
    }

    std::unique_ptr<TestDashboard> OpenDashboard(LookChoice choice)
    {
        theApp.m_lookChoice = choice;
        auto dashboard = std::make_unique<TestDashboard>();
        dashboard->OnInitDialog();
        // Nothing comes from the link afterwards: the tiles keep what they show.
        theApp.m_gps.Stop();
        QCoreApplication::processEvents();
        return dashboard;
    }

    std::unique_ptr<gpstest::CTempWorkDir> m_dir;
};

TEST_F(NightLookTest, DashboardAtNightIsDarkAndReadable)
{
    const auto day = OpenDashboard(LookChoice::Day);
    const auto night = OpenDashboard(LookChoice::Night);
    ASSERT_EQ(night->GetColourScheme(), ColourScheme::Night);
    const QImage dayPicture = Picture(*day);
    const QImage nightPicture = Picture(*night);
    const double ratio = MeanLuminance(nightPicture) / MeanLuminance(dayPicture);
    EXPECT_LE(ratio, 0.25);
    ExpectReadable(*night, nightPicture);
}

TEST_F(NightLookTest, SpeedControlColoursStayApartAtNight)
{
    const auto night = OpenDashboard(LookChoice::Night);
    struct Row
    {
        const char* name;
        COLORREF day;
        bool bStale;
        // Which channels dominate the night face: red, green, blue.
        bool red, green, blue;
    };
    const Row rows[] = {
        {"below", CSpeedControl::kColourBelow, false, false, true, false},
        {"above 1", CSpeedControl::kColourAbove1, false, true, true, false},
        {"above 2", CSpeedControl::kColourAbove2, false, true, false, false},
        {"stale feed", CSpeedControl::kColourOff, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CUniButton& speed = night->m_btnSpeed;
        night->ShowSpeed(57.3, row.day);
        if (row.bStale)
            ApplyStaleSpeedLook(speed);
        speed.RenderLooks();
        const QImage picture = speed.LookPicture(CUniButton::Look::Normal);
        const InkOnFace text = TextOnFace(picture, Inside(speed.m_hRgn));
        EXPECT_GE(text.Contrast(), kMinContrast);
        EXPECT_LE(RelativeLuminance(text.face), kNightFaceLuminance + 0.002);
        const int r = GetRValue(text.face);
        const int g = GetGValue(text.face);
        const int b = GetBValue(text.face);
        const int top = std::max({r, g, b});
        // A channel dominates when it is near the strongest one and well above the weakest.
        const auto dominant = [&](int c) { return c >= top - 8 && c > std::min({r, g, b}) + 20; };
        EXPECT_EQ(dominant(r), row.red);
        EXPECT_EQ(dominant(g), row.green);
        EXPECT_EQ(dominant(b), row.blue);
    }
}

TEST_F(NightLookTest, StaleSpeedTextIsFainterThanLiveAtNight)
{
    const auto night = OpenDashboard(LookChoice::Night);
    CUniButton& speed = night->m_btnSpeed;
    night->ShowSpeed(57.3, CSpeedControl::kColourOff);
    speed.RenderLooks();
    const InkOnFace live = TextOnFace(speed.LookPicture(CUniButton::Look::Normal), Inside(speed.m_hRgn));
    ApplyStaleSpeedLook(speed);
    speed.RenderLooks();
    const InkOnFace stale = TextOnFace(speed.LookPicture(CUniButton::Look::Normal), Inside(speed.m_hRgn));
    EXPECT_LT(stale.Contrast(), live.Contrast() - 1.0);
    EXPECT_GE(stale.Contrast(), kMinContrast);
}

TEST_F(NightLookTest, DayPicturesAreTheSameAfterANight)
{
    const auto switched = OpenDashboard(LookChoice::Day);
    const QImage before = Picture(*switched);
    const qint64 titleKey = switched->m_btnOdoTitle.LookPicture(CUniButton::Look::Normal).cacheKey();
    switched->SetColourScheme(ColourScheme::Night);
    const QImage atNight = Picture(*switched);
    EXPECT_NE(atNight, before);
    switched->SetColourScheme(ColourScheme::Day);
    EXPECT_EQ(Picture(*switched), before);
    // The day's picture of a tile whose text did not change was kept, not made again.
    EXPECT_EQ(switched->m_btnOdoTitle.LookPicture(CUniButton::Look::Normal).cacheKey(), titleKey);
}

// A dialog as the dashboard opens it: made, its scheme set, then initialised.
struct DialogRow
{
    const char* name;
    std::function<std::unique_ptr<CMyDialog>(ColourScheme)> make;
};

std::unique_ptr<CMyDialog> Keypad(ColourScheme scheme)
{
    auto keypad = std::make_unique<CNumPadDlg>();
    keypad->SetColourScheme(scheme);
    keypad->SetTitle(Utf8ToCp1251("Разгон до, км/ч"));
    keypad->SetValue(100);
    keypad->OnInitDialog();
    return keypad;
}

std::unique_ptr<CMyDialog> SpeedSettings(ColourScheme scheme)
{
    auto dialog = std::make_unique<CSetSpeedDlg>(MakeSharedFonts());
    dialog->SetColourScheme(scheme);
    dialog->m_limits.nSound2 = 0;  // one switch on (green), one off (red)
    dialog->OnInitDialog();
    return dialog;
}

std::unique_ptr<CMyDialog> RunResults(ColourScheme scheme)
{
    auto dialog = std::make_unique<CInfoAccelDlg>(MakeSharedFonts());
    dialog->SetColourScheme(scheme);
    dialog->m_dTimeToSpeed = 7.36;
    dialog->m_dTimeToDistance = 15.04;
    dialog->m_nAutoCloseTime = -1;
    dialog->m_quality = {7, 1.1, -0.82, false};
    dialog->m_trapSpeed = 142.46;
    dialog->OnInitDialog();
    return dialog;
}

// A weak fix writes its quality line in its own warning colour.
std::unique_ptr<CMyDialog> BrakingResultsOfAWeakFix(ColourScheme scheme)
{
    auto dialog = std::make_unique<CInfoBrakeDlg>(MakeSharedFonts());
    dialog->SetColourScheme(scheme);
    dialog->m_dFromKmh = 100.0;
    dialog->m_dSeconds = 2.87;
    dialog->m_dMetres = 38.52;
    dialog->m_quality = {5, 2.4, 0.31, true};
    dialog->m_nAutoCloseTime = -1;
    dialog->OnInitDialog();
    return dialog;
}

std::unique_ptr<CMyDialog> NewCameraWithoutFix(ColourScheme scheme)
{
    // Its picture, in the working directory, lies under the title.
    std::filesystem::copy_file(VERSTEL_RES_DIR "/Image00151.png", "Image00151.png",
                               std::filesystem::copy_options::overwrite_existing);
    auto dialog = std::make_unique<CAddCamDlg>(MakeSharedFonts());
    dialog->SetColourScheme(scheme);
    dialog->m_bCanSave = false;  // "Сохранить" disabled: embossed text
    dialog->OnInitDialog();
    return dialog;
}

TEST_F(NightLookTest, DialogsAtNightAreDarkAndReadable)
{
    const DialogRow rows[] = {
        {"keypad", Keypad},
        {"speed settings", SpeedSettings},
        {"run results", RunResults},
        {"braking results of a weak fix", BrakingResultsOfAWeakFix},
        {"new camera without a fix", NewCameraWithoutFix},
    };
    for (const DialogRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto day = row.make(ColourScheme::Day);
        const auto night = row.make(ColourScheme::Night);
        const QImage nightPicture = Picture(*night);
        // Mostly the dark pattern already by day: the tiles and the text are what dims.
        EXPECT_LE(MeanLuminance(nightPicture) / MeanLuminance(Picture(*day)), 0.5);
        ExpectReadable(*night, nightPicture);
    }
}

TEST_F(NightLookTest, AnOpenDialogChangesWithItsWindow)
{
    const auto fresh = Keypad(ColourScheme::Night);
    const auto switched = Keypad(ColourScheme::Day);
    switched->SetColourScheme(ColourScheme::Night);
    EXPECT_EQ(Picture(*switched), Picture(*fresh));
}

}  // namespace
