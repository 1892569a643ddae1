// The dashboard's speed cameras, through the real dashboard on a pseudo-terminal linked as com6
// in a temporary working directory: the new-camera dialog saving the fix of the tap during a
// replayed drive, cancelled, or without a fix; the position tile while a camera is ahead (its
// texts and, on screen, its colours); the camera sound's start times and speed control's
// warnings giving way to it; the off switch.
#include "AppTripTestDir.h"
#include "CameraTestSupport.h"
#include "DashboardTestSupport.h"
#include "DialogTestSupport.h"
#include "GpsTestSupport.h"
#include "TestDashboard.h"
#include "UiTestSupport.h"

#include "app/VerstelApp.h"
#include "dialogs/AddCamDlg.h"
#include "platform/ColorQt.h"
#include "platform/ProfileFile.h"
#include "platform/TileColours.h"
#include "ui/ButtonRegion.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

using dashtest::Lines;
using dashtest::RecordingPlayer;
using dlgtest::Tap;
using dlgtest::WhenModal;
using gpstest::Sentence;
using namespace std::chrono_literals;

namespace {

constexpr int kPort = 6;
constexpr const char* kHeader = "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n";
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
const QString kWaiting = QStringLiteral("Ожидание сигнала GPS.");
// The camera the synthetic drives approach, northwards.
const GeoPoint kCamera{55.75, 37.62};

// "DDMM.MMMMMM,H" of a coordinate.
std::string NmeaCoordinate(double degrees, int width, char positive, char negative)
{
    const double a = std::fabs(degrees);
    const int whole = static_cast<int>(a);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%09.6f,%c", width, whole, (a - whole) * 60.0,
                  degrees < 0 ? negative : positive);
    return text;
}

// An RMC at the place, hhmmss, speed in km/h, course; status A unless void.
std::string RmcAt(const GeoPoint& p, const char* time, double kmh, double course, bool valid = true)
{
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "%.3f,%.1f", kmh / 1.852, course);
    return Sentence(std::string("GPRMC,") + time + ".00," + (valid ? "A," : "V,")
                    + NmeaCoordinate(p.dLat, 2, 'N', 'S') + "," + NmeaCoordinate(p.dLon, 3, 'E', 'W') + ","
                    + numbers + ",150624,,,A");
}

std::string GgaAt(const GeoPoint& p, const char* time)
{
    return Sentence(std::string("GPGGA,") + time + ".00," + NmeaCoordinate(p.dLat, 2, 'N', 'S') + ","
                    + NmeaCoordinate(p.dLon, 3, 'E', 'W') + ",1,08,0.9,150.0,M,14.0,M,,");
}

// The car d metres south of the camera, heading north.
GeoPoint Before(double d)
{
    return camtest::Offset(kCamera, 180.0, d);
}

class VerstelDlgCamerasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_port.emplace(kPort, 115200);
        theApp.m_pSoundPlayer = &m_player;
        ForgetFix();
    }

    // The receiver outlives the dashboards of the tests and keeps its last fix: an RMC with
    // status V, fed while the link is stopped, leaves it without a valid one.
    static void ForgetFix()
    {
        theApp.m_gps.SetNotifyTarget(nullptr);
        for (char c : Sentence("GPRMC,000000.00,V,,,,,,,010100,,,N"))
            theApp.m_gps.HandleByte(static_cast<std::uint8_t>(c));
        ASSERT_FALSE(theApp.m_gps.Snapshot().bRmcValid);
    }

    void TearDown() override
    {
        if (m_dash)
            m_dash->OnClose();
        m_dash.reset();
        m_port.reset();
        theApp.m_pSoundPlayer = nullptr;
    }

    void Open()
    {
        m_dash = std::make_unique<TestDashboard>();
        m_dash->OnInitDialog();
        m_dash->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dash.get()));
        ASSERT_TRUE(WaitFor([this] { return m_dash->m_strStatus == kWaiting; }));
    }

    // Writes sentences as the receiver would and waits until the dashboard shows the last one
    // on its status tile: everything before it has been handled.
    void Send(const std::string& sentences)
    {
        m_port->Pty().Write(sentences);
        const std::size_t end = sentences.rfind("\r\n");
        const std::size_t start = sentences.rfind("\r\n", end - 1);
        const QString last = QString::fromStdString(sentences.substr(
            start == std::string::npos ? 0 : start + 2, end - (start == std::string::npos ? 0 : start + 2)));
        ASSERT_TRUE(WaitFor([&] { return m_dash->m_strStatus == last; })) << last.toStdString();
    }

    std::string CamerasFile() const { return m_port->Dir().File("cameras.txt"); }

    void PlantCamera(int limit)
    {
        std::ofstream(CamerasFile()) << kHeader << kCamera.dLon << "," << kCamera.dLat << ",1," << limit
                                     << ",1,0\n";
    }

    // Taps the position tile and then the dialog's button; whether "Сохранить" was enabled.
    bool TapNewCamera(CUniButton CAddCamDlg::*button)
    {
        bool saveEnabled = false;
        bool shown = false;
        WhenModal<CAddCamDlg>([&](CAddCamDlg& d) {
            shown = true;
            saveEnabled = d.m_btnSave.isEnabled();
            Tap(d.*button);
            // A disabled "Сохранить" does not end the dialog: "Отмена" does.
            if (QApplication::activeModalWidget() == &d)
                Tap(d.m_btnCancel);
        });
        Tap(m_dash->m_btnPosition);
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return saveEnabled;
    }

    std::optional<CPortOnPty> m_port;
    RecordingPlayer m_player;
    std::unique_ptr<TestDashboard> m_dash;
};

// The Düsseldorf drive with CR LF line ends from its start up to the end of the epoch whose
// RMC has this time.
std::string DuesseldorfUpTo(const std::string& time)
{
    std::ifstream in(std::string(VERSTEL_DRIVES) + "/tizen-nmea_replay-20090707-duesseldorf.log");
    std::string bytes;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        if (found && line.starts_with("$GPGGA"))
            break;
        found = found || line.starts_with("$GPRMC," + time);
        bytes += line + "\r\n";
    }
    EXPECT_TRUE(found) << time;
    return bytes;
}

TEST_F(VerstelDlgCamerasTest, SaveDuringAReplayedDriveAppendsTheFixOfTheTap)
{
    Open();
    const std::string first = DuesseldorfUpTo("144241.0");
    Send(first);
    // $GPRMC,144241.0,A,5114.507959,N,00644.576306,E,25.0,166.4: 51°14.507959' N, 6°44.576306' E.
    EXPECT_TRUE(TapNewCamera(&CAddCamDlg::m_btnSave));
    EXPECT_EQ(ReadBytes(CamerasFile()), std::string(kHeader) + "6.742938,51.241799,1,0,1,166\n");

    // Later in the drive the next one goes below it; the fix is the one of that tap.
    Send(DuesseldorfUpTo("144320.0").substr(first.size()));
    EXPECT_TRUE(TapNewCamera(&CAddCamDlg::m_btnSave));
    EXPECT_EQ(ReadBytes(CamerasFile()),
              std::string(kHeader) + "6.742938,51.241799,1,0,1,166\n" + "6.744096,51.238821,1,0,1,166\n");
    // The dashboard goes on as before: no camera of these is ahead of the car driving away.
    Send(DuesseldorfUpTo("144325.0").substr(DuesseldorfUpTo("144320.0").size()));
    EXPECT_TRUE(Lines(m_dash->m_btnPosition).value(0).endsWith(QStringLiteral("СШ")));
    EXPECT_EQ(m_dash->m_btnPosition.m_clrNormal, kTileFace);
}

TEST_F(VerstelDlgCamerasTest, CancelOrNoFixAppendsNothing)
{
    struct Case
    {
        const char* name;
        std::string sentences;  // before the tap
        CUniButton CAddCamDlg::*button;
        bool saveEnabled;
    };
    const Case kCases[] = {
        {"cancelled with a fix", RmcAt(Before(500), "120000", 50, 0), &CAddCamDlg::m_btnCancel, true},
        {"no fix yet", "", &CAddCamDlg::m_btnSave, false},
        {"a void fix after a valid one",
         RmcAt(Before(500), "120000", 50, 0) + RmcAt(Before(480), "120001", 50, 0, false),
         &CAddCamDlg::m_btnSave, false},
        {"a GGA fix alone", GgaAt(Before(500), "120000"), &CAddCamDlg::m_btnSave, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ForgetFix();
        Open();
        if (!c.sentences.empty())
            Send(c.sentences);
        EXPECT_EQ(TapNewCamera(c.button), c.saveEnabled);
        EXPECT_FALSE(std::filesystem::exists(CamerasFile()));
        m_dash->OnClose();
        m_dash.reset();
    }
}

// The position tile as it must look: the same shape, lines and colour drawn by a tile of its own.
QImage Expected(const QStringList& lines, COLORREF face)
{
    QWidget parent;
    parent.resize(300, 200);
    CUniButton tile;
    tile.m_nEdge = 1;
    tile.SetFaceColours(face);
    tile.CreateButton(QString(), MakeButtonRegion(10, 126, 256, 15), &parent, 1016, 0, 0);
    const LogFont font = theApp.m_fonts.m_lfTimes32;
    tile.SetCaption(QStringLiteral("0°0'0.0'' \n 0°0'0.0'' \n 0°"), &font);
    for (int i = 0; i < lines.size(); i += 2)
        tile.SetTextLine(i, lines[i], &font);
    return tile.grab().toImage();
}

// The pixels of the tile's shape that differ from the expected picture.
int DifferentPixels(CUniButton& tile, const QImage& expected)
{
    const QImage shown = tile.grab().toImage();
    int different = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (tile.m_hRgn.contains(QPoint(x, y)) && shown.pixel(x, y) != expected.pixel(x, y))
                ++different;
        }
    }
    return different;
}

TEST_F(VerstelDlgCamerasTest, PositionTileShowsTheCameraAheadInItsColours)
{
    struct Step
    {
        const char* name;
        std::string sentences;
        const char* lines;  // of the position tile; empty: the coordinates
        COLORREF face;
    };
    const std::string far = RmcAt(Before(700), "120000", 50, 0);
    // clang-format off
    const Step kSteps[] = {
        {"beyond 30 s at 50 km/h",         far,                                 "",                               kTileFace},
        {"350 m ahead, below the limit",   RmcAt(Before(352), "120001", 50, 0), "Камера|\n |350 м|\n |60 км/ч",   kYellow},
        {"a GGA keeps the camera",         GgaAt(Before(340), "120002"),        "Камера|\n |350 м|\n |60 км/ч",   kYellow},
        {"faster than the limit",          RmcAt(Before(204), "120003", 75, 0), "Камера|\n |200 м|\n |60 км/ч",   kRed},
        {"at the limit again",             RmcAt(Before(98), "120004", 60, 0),  "Камера|\n |100 м|\n |60 км/ч",   kYellow},
        {"a void fix: the coordinates",    RmcAt(Before(80), "120005", 60, 0, false), "",                       kTileFace},
        {"valid again",                    RmcAt(Before(60), "120006", 60, 0),  "Камера|\n |60 м|\n |60 км/ч",    kYellow},
        {"passed: the coordinates return", RmcAt(camtest::Offset(kCamera, 0.0, 20), "120007", 60, 0), "",     kTileFace},
    };
    // clang-format on
    PlantCamera(60);
    Open();
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.name);
        Send(s.sentences);
        CUniButton& tile = m_dash->m_btnPosition;
        const QStringList lines = Lines(tile);
        if (*s.lines == '\0') {
            EXPECT_TRUE(lines.value(0).endsWith(QStringLiteral("СШ"))) << lines.join(u'|').toStdString();
            EXPECT_TRUE(lines.value(2).endsWith(QStringLiteral("ВД")));
            EXPECT_EQ(lines.value(4), QStringLiteral("0°"));
        } else {
            EXPECT_EQ(lines, dashtest::Split(s.lines));
        }
        EXPECT_EQ(tile.m_clrNormal, s.face);
        EXPECT_EQ(tile.m_clrPressed, kTilePressed);
        // On screen: the face left of the text, and every pixel of the shape as a tile of
        // these lines and this colour draws it.
        EXPECT_EQ(FromQColor(tile.grab().toImage().pixelColor(8, 63)), s.face);
        EXPECT_EQ(DifferentPixels(tile, Expected(lines, s.face)), 0);
    }
}

TEST_F(VerstelDlgCamerasTest, UnknownLimitLeavesTheThirdLineEmptyAndNeverRed)
{
    PlantCamera(0);
    Open();
    Send(RmcAt(Before(250), "120000", 130, 0));
    EXPECT_EQ(Lines(m_dash->m_btnPosition), dashtest::Split("Камера|\n |250 м|\n |"));
    EXPECT_EQ(m_dash->m_btnPosition.m_clrNormal, kYellow);
    EXPECT_EQ(DifferentPixels(m_dash->m_btnPosition, Expected(Lines(m_dash->m_btnPosition), kYellow)), 0);
}

// The plays of one file, in order.
std::vector<dashtest::Clock::time_point> PlaysOf(const RecordingPlayer& player, const std::string& path)
{
    std::vector<dashtest::Clock::time_point> times;
    for (const RecordingPlayer::Play& play : player.plays) {
        if (play.path == path)
            times.push_back(play.when);
    }
    return times;
}

TEST_F(VerstelDlgCamerasTest, CameraSoundStartsAsTheCameraComesAheadAndRepeatsWhileTooFast)
{
    // Town mode with thresholds 18 and 37 km/h: speed control wants Warnung2 all along.
    theApp.m_nSpeedControl = 1;
    theApp.m_speedLimits.nCity1 = 18;
    theApp.m_speedLimits.nCity2 = 37;
    PlantCamera(60);
    Open();
    const std::string camera = m_port->Dir().File("Kamera.wav");
    const std::string warning2 = m_port->Dir().File("Warnung2.wav");

    Send(RmcAt(Before(900), "120000", 70, 0));
    ASSERT_TRUE(WaitFor([&] { return !PlaysOf(m_player, warning2).empty(); }, 5s));
    EXPECT_TRUE(PlaysOf(m_player, camera).empty());

    // At 70 km/h, 30 s are 583 m: the camera comes ahead at 550 m, and its sound starts at once.
    const auto sent = dashtest::Clock::now();
    Send(RmcAt(Before(550), "120001", 70, 0));
    ASSERT_TRUE(WaitFor([&] { return PlaysOf(m_player, camera).size() == 1; }, 2s));
    EXPECT_LT(PlaysOf(m_player, camera)[0] - sent, 500ms);
    const std::size_t first = m_player.plays.size() - 1;
    // Faster than its limit: every 1.5 s from that start, and nothing of speed control's.
    ASSERT_TRUE(WaitFor([&] { return PlaysOf(m_player, camera).size() == 3; }, 5s));
    const auto cameraPlays = PlaysOf(m_player, camera);
    for (std::size_t i = 1; i < cameraPlays.size(); ++i) {
        EXPECT_GE(cameraPlays[i] - cameraPlays[i - 1], 1400ms);
        EXPECT_LT(cameraPlays[i] - cameraPlays[i - 1], 2500ms);
    }
    for (std::size_t i = first; i < m_player.plays.size(); ++i)
        EXPECT_EQ(m_player.plays[i].path, camera);

    // Below its limit, still ahead: no new camera sound, and speed control's warning again.
    Send(RmcAt(Before(400), "120002", 55, 0));
    const std::size_t cameraCount = PlaysOf(m_player, camera).size();
    const std::size_t warningCount = PlaysOf(m_player, warning2).size();
    ASSERT_TRUE(WaitFor([&] { return PlaysOf(m_player, warning2).size() >= warningCount + 2; }, 5s));
    EXPECT_EQ(PlaysOf(m_player, camera).size(), cameraCount);

    // A second camera ahead 300 m after the first comes ahead: its sound, once (below its limit).
    // Past the first one, nothing sounds of it again.
    std::ofstream(CamerasFile(), std::ios::app)
        << kCamera.dLon << "," << camtest::Offset(kCamera, 0.0, 300).dLat << ",1,80,1,0\n";
    m_dash->OnClose();
    m_dash.reset();
    m_player.plays.clear();
    Open();
    Send(RmcAt(Before(100), "120010", 55, 0));
    Send(RmcAt(camtest::Offset(kCamera, 0.0, 10), "120011", 55, 0));
    ASSERT_TRUE(WaitFor([&] { return PlaysOf(m_player, camera).size() == 2; }, 2s));
    EXPECT_EQ(Lines(m_dash->m_btnPosition).value(2), QStringLiteral("290 м"));
    dashtest::RunEventsFor(2s);
    EXPECT_EQ(PlaysOf(m_player, camera).size(), 2u);
}

TEST_F(VerstelDlgCamerasTest, TheSettingTurnsWarningsOff)
{
    CProfileFile(theApp.m_strIniPath).WriteString("Cameras", "Warnings", "0");
    PlantCamera(60);
    Open();
    Send(RmcAt(Before(350), "120000", 80, 0));
    EXPECT_TRUE(Lines(m_dash->m_btnPosition).value(0).endsWith(QStringLiteral("СШ")));
    EXPECT_EQ(m_dash->m_btnPosition.m_clrNormal, kTileFace);
    dashtest::RunEventsFor(2s);
    EXPECT_TRUE(PlaysOf(m_player, m_port->Dir().File("Kamera.wav")).empty());
    // Saving still works with warnings off.
    EXPECT_TRUE(TapNewCamera(&CAddCamDlg::m_btnSave));
    const std::string text = ReadBytes(CamerasFile());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

}  // namespace
