// The dashboard driven through a real pseudo-terminal linked as com7 in a temporary working
// directory: notifications, tiles, colours, warnings, run results, taps, resizing, closing.
#include "DashboardTestSupport.h"
#include "TestDashboard.h"
#include "GpsTestSupport.h"

#include "app/VerstelApp.h"
#include "dashboard/VerstelDlg.h"
#include "dialogs/InfoAccelDlg.h"
#include "platform/ColorQt.h"
#include "platform/ColorRef.h"
#include "platform/ProfileFile.h"
#include "platform/TileColours.h"
#include "trip/TripStateText.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace dashtest;
using gpstest::Sentence;

namespace {

// The pseudo-terminal is linked under this number, so the dashboard's port has to resolve to the
// same one or Open() times out.
constexpr int kPort = 7;
// Faces the speed tile takes at warning levels 0, 1 and 2 when speed control is on; in mode 0 the
// tile keeps kTileFace.
constexpr COLORREF kGreen = RGB(128, 255, 128);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// An RMC with status A at the given UTC time (hhmmss) and speed in knots.
std::string Rmc(const char* time, const char* knots, const char* course = "45.0")
{
    // The position is fixed while the tests built on this helper still expect the odometers to
    // advance. Distance therefore comes from speed and time, and only those two arguments matter
    // for it. The body is passed without the leading dollar sign and checksum.
    return Sentence(std::string("GPRMC,") + time + ".00,A,5545.0000,N,03737.0000,E," + knots + "," + course
                    + ",150624,,,A");
}

// Takes the altitude in whole metres. The run tests use it to move the altitude between RMCs,
// because an RMC carries none.
std::string Gga(const char* time, int altitude)
{
    return Sentence(std::string("GPGGA,") + time + ".00,5545.0000,N,03737.0000,E,1,08,0.9,"
                    + std::to_string(altitude) + ".0,M,14.0,M,,");
}

// Fixture for one dashboard on one pseudo-terminal. Settings are read from the global theApp while
// the dashboard starts, so a test assigns them before calling Open(). After that, Send() drives
// the input side, Tap() the user side, and the Line helpers read back what the tiles hold.
class VerstelDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to exist before Open(), since the dashboard's reader looks for the port as soon as
        // it starts.
        m_port.emplace(kPort, 115200);
        // theApp gets a bare pointer to a fixture member, so TearDown has to clear it before the
        // fixture goes away.
        theApp.m_pSoundPlayer = &m_player;
    }

    void TearDown() override
    {
        // The dashboard goes first, while its port and the sound player still exist. In the other
        // order its reader would lose the port in mid-use and a warning tick could reach a player
        // that is about to vanish.
        m_dlg.reset();
        m_port.reset();
        theApp.m_pSoundPlayer = nullptr;
    }

    // Opens the dashboard and waits until the reader has the port open.
    bool Open()
    {
        // Assigning over a live dashboard would construct the new one before the old one is
        // destroyed, and both would use theApp's single reader. Tests that open several in a loop
        // therefore reset m_dlg at the end of each pass.
        m_dlg = std::make_unique<TestDashboard>();
        // Called directly instead of through a modal loop, so control returns to the test, which
        // runs events itself while waiting.
        m_dlg->OnInitDialog();
        m_dlg->show();
        // The waiting text serves as the sign of readiness: bytes written before it appears might
        // come before the reader is listening.
        return WaitFor([this] { return Status() == QStringLiteral("Ожидание сигнала GPS."); });
    }

    // Writes bytes as the receiver would and waits until their notifications are handled.
    bool Send(const std::string& bytes, int notifications = 1)
    {
        // The target is fixed before the write, so a notification handled early still counts. Pass
        // the number of sentences when several go out in one call; with the default of 1 the wait
        // would end after the first of them.
        const int target = m_dlg->handled + notifications;
        m_port->Pty().Write(bytes);
        return WaitFor([&] { return m_dlg->handled >= target; });
    }

    // The pieces carry their own trailing spaces, so joining them with nothing in between gives
    // back the whole sentence or message.
    QString Status() const { return Lines(m_dlg->m_btnStatus).join(QString()); }

    QStringList TileLines(int id) { return Lines(*m_dlg->TileById(id)); }

    // value() yields an empty string for an index out of range, so a tile with too few pieces
    // fails the comparison instead of crashing. In the tiles with a label, index 4 is the number:
    // label, newline, spacer, newline, value.
    QString Line(int id, int index) { return TileLines(id).value(index); }

    static void Tap(CUniButton& tile)
    {
        // The press and release are delivered before this returns, so a test can check the effect
        // on the next line without waiting.
        QTest::mouseClick(&tile, Qt::LeftButton, Qt::KeyboardModifiers(), tile.m_ptCenter);
    }

    // A snapshot of the sixteen tiles, ids 1008 to 1023. Comparing whole snapshots also catches a
    // change in a tile that should have stayed as it was.
    std::map<int, QStringList> AllTiles()
    {
        std::map<int, QStringList> tiles;
        for (int id = 1008; id <= 1023; ++id)
            tiles[id] = TileLines(id);
        return tiles;
    }

    std::string IniValue(const char* key) const
    {
        // A new reader object for each call, so the answer reflects the file at this moment. The
        // default "(none)" tells a key that was never written from one stored with a value.
        return CProfileFile(theApp.m_strIniPath).GetString("Config", key, "(none)");
    }

    // Optional, so that SetUp and TearDown decide when the port appears and disappears instead of
    // the fixture's constructor and destructor.
    std::optional<CPortOnPty> m_port;
    RecordingPlayer m_player;
    // Declared last, so even without TearDown it would be destroyed before the player and the port
    // it uses.
    std::unique_ptr<TestDashboard> m_dlg;
};

// ---------------------------------------------------------------------------------------------
// Start-up

TEST_F(VerstelDlgTest, TilesAfterStartUp)
{
    // Set before Open(), because the two best-time tiles take their headings from these targets:
    // "120 км/ч" and "1000 м" below.
    theApp.m_runSettings.nTargetSpeed = 120;
    theApp.m_runSettings.nTargetDistance = 1000;
    ASSERT_TRUE(Open());
    struct Row
    {
        const char* name;
        int id;
        int x, y, w, h;
        const char* lines;
    };
    // A bar separates the pieces of a tile, each of which has its own font; a newline is a piece
    // of its own. 99.9 is what a best-time tile holds while there is no result.
    const Row rows[] = {
        {"speed title", 1009, 10, 10, 309, 45, "Скорость, |км/ч |(выкл)"},
        {"speed", 1008, 10, 56, 154, 80, "0.0"},
        {"highest speed", 1010, 165, 56, 154, 80, "Максимум|\n | |\n |0.0"},
        {"position", 1016, 329, 10, 256, 126, "0°0'0.0'' СШ|\n |0°0'0.0'' ВД|\n |0°"},
        {"odometer title", 1011, 595, 10, 130, 45, "Одометр, |км"},
        {"odometer 1", 1012, 595, 56, 130, 70, "0.000"},
        {"odometer 2", 1013, 595, 127, 130, 70, "0.000"},
        {"odometer 3", 1014, 595, 198, 130, 70, "0.000"},
        {"status", 1015, 10, 278, 715, 45, "Ожидание |сигнала |GPS."},
        {"acceleration title", 1017, 10, 146, 338, 45, "Ускорение, |м/с²"},
        {"run title", 1021, 360, 146, 225, 45, "Разгон, |00.0 |c"},
        {"lowest acceleration", 1019, 10, 192, 112, 76, "Минимум|\n | |\n |0.00"},
        {"acceleration", 1018, 123, 192, 112, 76, "0.00"},
        {"highest acceleration", 1020, 236, 192, 112, 76, "Максимум|\n | |\n |0.00"},
        {"best time to speed", 1022, 360, 192, 112, 76, "120 км/ч|\n | |\n |99.9"},
        {"best time over distance", 1023, 473, 192, 112, 76, "1000 м|\n | |\n |99.9"},
    };
    // Shown with the 738 x 333 client area, the block sits one pixel right of the table.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CUniButton& tile = *m_dlg->TileById(row.id);
        EXPECT_EQ(tile.GetDlgCtrlID(), row.id);
        // The start size leaves (738 - 715) / 2 = 11 pixels on the left after integer division,
        // where the table begins at 10. Vertically (333 - 313) / 2 = 10 matches the table, so only
        // x is shifted.
        EXPECT_EQ(tile.geometry(), QRect(row.x + 1, row.y, row.w, row.h));
        EXPECT_EQ(Lines(tile), Split(row.lines));
        EXPECT_EQ(tile.m_nEdge, 1);
        EXPECT_EQ(tile.m_clrNormal, kTileFace);
        EXPECT_EQ(tile.m_clrHover, kTileFace);
        EXPECT_EQ(tile.m_clrDisabled, kTileFace);
        EXPECT_EQ(tile.m_clrPressed, kTilePressed);
    }
    // A button's text() is held apart from its pieces and can differ from them: the
    // best-time-to-speed tile has the text "0.00" while its pieces read "120 км/ч" and "99.9".
    EXPECT_EQ(m_dlg->m_btnSpeedTitle.text(), QStringLiteral("Скорость, км/ч (выкл)"));
    EXPECT_EQ(m_dlg->m_btnRunTitle.text(), QStringLiteral("Разгон 00.0 c"));
    EXPECT_EQ(m_dlg->m_btnRunSpeed.text(), QStringLiteral("0.00"));
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Verstel"));
    EXPECT_EQ(m_dlg->size(), QSize(738, 333));
    // The extent of the tiles without the margin of 10: the right edge is 595 + 130 = 725 and the
    // bottom edge 278 + 45 = 323, which gives 715 x 313. Centring on resize works from these two
    // numbers.
    EXPECT_EQ(m_dlg->m_nLayoutWidth, 715);
    EXPECT_EQ(m_dlg->m_nLayoutHeight, 313);
    EXPECT_NE(m_dlg->m_nTimerId, 0);
    // An id just below the range gives null. The helpers above dereference the result unchecked,
    // so they may be called only with 1008 to 1023.
    EXPECT_EQ(m_dlg->TileById(1007), nullptr);
}

// Checks one or more pieces of most kinds of tile. The line field counts pieces, not rows on
// screen, so newline pieces count too: the value under "Максимум" is piece 4 and the small spacer
// is piece 2.
TEST_F(VerstelDlgTest, TileFontsFollowTheTable)
{
    ASSERT_TRUE(Open());
    struct Row
    {
        const char* name;
        const CUniButton* tile;
        int line;
        int height;
    };
    const Row rows[] = {
        {"speed title words", &m_dlg->m_btnSpeedTitle, 0, -18},
        {"speed title mode", &m_dlg->m_btnSpeedTitle, 2, -32},
        {"speed", &m_dlg->m_btnSpeed, 0, -44},
        {"highest speed label", &m_dlg->m_btnSpeedMax, 0, -18},
        {"highest speed spacer", &m_dlg->m_btnSpeedMax, 2, -8},
        {"highest speed value", &m_dlg->m_btnSpeedMax, 4, -32},
        {"position course", &m_dlg->m_btnPosition, 4, -32},
        {"odometer", &m_dlg->m_btnOdo3, 0, -32},
        {"acceleration", &m_dlg->m_btnAccel, 0, -44},
        {"run target", &m_dlg->m_btnRunDistance, 0, -18},
        {"run value", &m_dlg->m_btnRunDistance, 4, -32},
        {"status", &m_dlg->m_btnStatus, 0, -18},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An assertion and not an expectation, because the next line indexes with this value and
        // would read past the end.
        ASSERT_LT(static_cast<std::size_t>(row.line), row.tile->m_lines.size());
        const LogFont& font = row.tile->m_lines[static_cast<std::size_t>(row.line)].font;
        EXPECT_EQ(font.lfHeight, row.height);
        EXPECT_EQ(font.lfWeight, 700);
        // Converted to a string so that the characters are compared; two arrays would be compared
        // by address.
        EXPECT_EQ(std::u16string(font.lfFaceName), u"Times New Roman");
    }
}

TEST_F(VerstelDlgTest, StoredSpeedModeAtStartUp)
{
    struct Row
    {
        const char* name;
        int mode;
        const char* text;
        int limit1, limit2;
    };
    // An unknown stored mode has to behave like 0, whose limits are both 999. The other limits
    // come from theApp.m_speedLimits, which this test leaves alone.
    const Row rows[] = {
        {"off", 0, "(выкл)", 999, 999},
        {"town", 1, "(город)", 60, 120},
        {"highway", 2, "(трасса)", 90, 150},
        {"unknown value counts as off", 5, "(выкл)", 999, 999},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        theApp.m_nSpeedControl = row.mode;
        ASSERT_TRUE(Open());
        EXPECT_EQ(Line(1009, 2), QString::fromUtf8(row.text));
        EXPECT_EQ(m_dlg->m_trip.m_speedControl.m_nLimit1, row.limit1);
        EXPECT_EQ(m_dlg->m_trip.m_speedControl.m_nLimit2, row.limit2);
        // Ends this dashboard, and with it the reader theApp holds, before the next pass opens the
        // same port again.
        m_dlg.reset();
    }
}

TEST_F(VerstelDlgTest, StoredSettingsReachTheTripComputer)
{
    // The values differ from one another, so a setting copied to the wrong place shows up. The
    // doubles are exactly representable, which allows the plain equality checks below.
    theApp.m_dOdometerFactor = 2.0;
    theApp.m_runSettings.nTargetSpeed = 30;
    theApp.m_runSettings.nTargetDistance = 5;
    theApp.m_runSettings.nShowTime = 1234;
    ASSERT_TRUE(Open());
    const CTripComputer& trip = m_dlg->m_trip;
    EXPECT_EQ(trip.m_odometer1.m_dFactor, 2.0);
    EXPECT_EQ(trip.m_odometer2.m_dFactor, 2.0);
    EXPECT_EQ(trip.m_odometer3.m_dFactor, 2.0);
    EXPECT_EQ(trip.m_accel.m_odo.m_dFactor, 1.0);  // a run's distance is the raw GPS distance
    EXPECT_EQ(trip.m_accel.m_dTargetSpeed, 30.0);
    EXPECT_EQ(trip.m_accel.m_dTargetDistance, 5.0);
    EXPECT_EQ(trip.m_accel.m_nShowTime, 1234);
}

// ---------------------------------------------------------------------------------------------
// Notifications

TEST_F(VerstelDlgTest, SentencesChangeExactlyTheirTiles)
{
    ASSERT_TRUE(Open());
    struct Change
    {
        int id;
        const char* lines;
    };
    struct Step
    {
        const char* name;
        std::string bytes;
        const char* status;  // null: the sentence itself
        std::vector<Change> changes;
    };
    // Written out in full because Sentence() is the helper for well-formed input. The reader has
    // to refuse it, so none of its values may reach a tile.
    const std::string badChecksum = "$GPRMC,120004.00,A,5545.1500,N,03737.6000,E,1.0,1.0,150624,,,A*00\r\n";
    // The steps build on each other: each starts from the tiles and trip values the previous one
    // left, so reordering or removing one changes the numbers after it. Seconds of arc are the
    // fraction of a minute times 60: 45.1234' gives 7.4''. A course of 359.6 rounds to 360 and is
    // not wrapped to 0.
    const std::vector<Step> steps = {
        {"GGA with a fix",
         Sentence("GPGGA,120000.00,5545.1234,N,03737.5678,E,1,08,0.9,150.0,M,14.0,M,,"),
         nullptr,
         {{1016, "55°45'7.4'' СШ|\n |37°37'34.1'' ВД|\n |0°"}}},
        {"first valid RMC",
         Sentence("GPRMC,120001.00,A,5545.1300,N,03737.5800,E,30.918,359.6,150624,,,A"),
         nullptr,
         {{1008, "57.3"},
          {1010, "Максимум|\n | |\n |57.3"},
          {1021, "Разгон, |0.0 |c"},
          {1016, "55°45'7.8'' СШ|\n |37°37'34.8'' ВД|\n |360°"}}},
        {"second RMC a second later",
         Sentence("GPRMC,120002.00,A,5545.1400,N,03737.5900,E,32.400,10.2,150624,,,A"),
         nullptr,
         {{1008, "60.0"},
          {1010, "Максимум|\n | |\n |60.0"},
          {1012, "0.016"},
          {1013, "0.016"},
          {1014, "0.016"},
          {1018, "0.76"},
          {1020, "Максимум|\n | |\n |0.76"},
          {1016, "55°45'8.4'' СШ|\n |37°37'35.4'' ВД|\n |10°"}}},
        {"VTG", Sentence("GPVTG,90.4,T,,M,37.797,N,70.000,K,A"), nullptr, {}},
        {"RMC with status V shows the values the VTG stored",
         Sentence("GPRMC,120003.00,V,5545.1500,N,03737.6000,E,40.000,200.0,150624,,,N"),
         nullptr,
         {{1008, "70.0"},
          {1010, "Максимум|\n | |\n |70.0"},
          {1016, "55°45'8.4'' СШ|\n |37°37'35.4'' ВД|\n |90°"}}},
        {"bad checksum", badChecksum, "Ошибка |чтения |из |порта. |(2)", {}},
        {"unknown sentence", Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1"), nullptr, {}},
        {"GGA keeps the last course",
         Sentence("GPGGA,120005.00,5546.0000,N,03738.5000,E,1,08,0.9,152.0,M,14.0,M,,"),
         nullptr,
         {{1016, "55°46'0.0'' СШ|\n |37°38'30.0'' ВД|\n |90°"}}},
        // The step runs from the last valid RMC (60.0 km/h at 12:00:02): the V RMC stepped nothing.
        {"stop four seconds later",
         Sentence("GPRMC,120006.00,A,5546.0100,N,03738.5100,E,0.000,90.0,150624,,,A"),
         nullptr,
         {{1008, "0.0"},
          {1012, "0.050"},
          {1013, "0.050"},
          {1014, "0.050"},
          {1018, "-4.17"},
          {1019, "Минимум|\n | |\n |-4.17"},
          {1016, "55°46'0.6'' СШ|\n |37°38'30.6'' ВД|\n |90°"}}},
    };
    // Starts from what the tiles hold now and is carried from step to step, so a step lists only
    // the tiles that change. For the second RMC: 30.918 and 32.400 knots are 57.26 and 60.00 km/h,
    // a mean of 58.63 km/h over 1 s, hence 0.016 km, and 2.74 / 3.6 = 0.76 m/s².
    std::map<int, QStringList> expected = AllTiles();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(Send(step.bytes));
        for (const Change& change : step.changes)
            expected[change.id] = Split(change.lines);
        // A step without a status text expects the received sentence itself as a single piece,
        // even when the sentence changes no other tile.
        expected[1015] = step.status ? Split(step.status) : QStringList{StatusOf(step.bytes)};
        // Goes through every tile and not only the changed ones, so an update too many fails as
        // well as one too few.
        for (const auto& [id, lines] : expected) {
            SCOPED_TRACE(id);
            EXPECT_EQ(TileLines(id), lines);
        }
        EXPECT_EQ(m_dlg->m_strStatus, expected[1015].join(QString()));
    }
    // The stop ended no run with a result, so both values are still the 99.9 they started with.
    EXPECT_EQ(m_dlg->m_trip.m_dBestSpeedRun, 99.9);
    EXPECT_EQ(m_dlg->m_trip.m_dBestDistanceRun, 99.9);
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(const std::vector<QWidget*>& widgets)
    {
        // The counter only listens. It does not own the widgets, and Qt drops the filter on its
        // own when the counter is destroyed first.
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning true would swallow the event, and the widget under test would no longer paint.
        return false;
    }
    // Looking up a widget that was never painted inserts a zero, so the test can ask for any
    // watched widget without checking first.
    std::map<QObject*, int> paints;
};

TEST_F(VerstelDlgTest, OneFixPaintsEachChangedTileOnceAndNothingElse)
{
    ASSERT_TRUE(Open());
    // A first fix, so that the tiles below hold values the next fix changes or keeps.
    ASSERT_TRUE(Send(
        Gga("120000", 150) + Rmc("120000", "20.000") + Sentence("GPVTG,45.0,T,,M,20.000,N,37.040,K,A"), 3));
    QTest::qWait(250);  // any paint still waiting has come

    CVerstelDlg& d = *m_dlg;
    // Holds tiles that change, tiles that must not, and the window itself, whose count shows
    // whether the background was repainted under the tiles.
    PaintCounter counter({&d.m_btnStatus, &d.m_btnSpeed, &d.m_btnPosition, &d.m_btnSpeedTitle,
                          &d.m_btnRunDistance, &d.m_btnAccelTitle, &d});
    const auto paints = [&](QWidget& widget) { return counter.paints[&widget]; };

    // GGA, RMC and VTG of the next fix, as a 10 Hz receiver sends them in one burst: a new
    // position and speed; the titles and the best run time stay.
    const std::string gga = Sentence("GPGGA,120000.10,5545.0010,N,03737.0000,E,1,08,0.9,150.0,M,14.0,M,,");
    const std::string rmc = Sentence("GPRMC,120000.10,A,5545.0010,N,03737.0000,E,20.500,45.0,150624,,,A");
    const std::string vtg = Sentence("GPVTG,45.0,T,,M,20.500,N,37.966,K,A");
    // Two notifications arrive but the status tile may be painted only once, although its text
    // changes twice: the GGA's sentence is replaced by the RMC's before anything is drawn.
    ASSERT_TRUE(Send(gga + rmc, 2));
    // The RMC painted at once what the two sentences changed, each tile once.
    EXPECT_EQ(paints(d.m_btnSpeed), 1);
    EXPECT_EQ(paints(d.m_btnPosition), 1);
    EXPECT_EQ(paints(d.m_btnStatus), 1);
    EXPECT_EQ(Status(), StatusOf(rmc));

    // The VTG changes only the status: painted on its own when the hold after the RMC ends.
    ASSERT_TRUE(Send(vtg));
    ASSERT_TRUE(WaitFor([&] { return paints(d.m_btnStatus) == 2; }, std::chrono::seconds(2)));
    EXPECT_EQ(Status(), StatusOf(vtg));

    // A sentence that changes nothing on screen paints nothing: the same VTG again.
    ASSERT_TRUE(Send(vtg));
    // Leaves time for a paint that comes late; without the pause the counts could be compared
    // before an unwanted paint had arrived.
    QTest::qWait(250);
    EXPECT_EQ(paints(d.m_btnStatus), 2);
    EXPECT_EQ(paints(d.m_btnSpeed), 1);
    EXPECT_EQ(paints(d.m_btnPosition), 1);
    // Tiles whose text stayed were never painted.
    EXPECT_EQ(paints(d.m_btnSpeedTitle), 0);
    EXPECT_EQ(paints(d.m_btnRunDistance), 0);
    EXPECT_EQ(paints(d.m_btnAccelTitle), 0);
    // The tiles cover their shapes: the window's background under them was not painted again.
    EXPECT_EQ(paints(d), 0);
}

// Records the sentence notifications a dashboard gets, in order: its kind, and whether it
// was posted by the reader or handed over by the dashboard after being held.
class NotificationLog : public QObject
{
public:
    // The filter sees an event before the dashboard handles it. An RMC is therefore logged ahead
    // of the held notifications the dashboard hands over while handling that RMC.
    explicit NotificationLog(QObject* dashboard) { dashboard->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Checking the type first is what makes the cast below valid, as every event of the
        // dashboard passes through here.
        if (event->type() == CGpsDataEvent::kType) {
            const auto* notification = static_cast<CGpsDataEvent*>(event);
            // Status notifications are left out, since the test looks only at the order of the
            // sentences.
            if (notification->Kind() != GPSDATA_STATUS)
                entries.push_back((notification->Held() ? "held " : "posted ")
                                  + std::to_string(notification->Kind()));
        }
        // The dashboard still has to get the notification, or nothing would be held or handed
        // over.
        return false;
    }
    // Empties the log as it reads it, so each check sees only what came since the one before.
    std::vector<std::string> TakeEntries() { return std::exchange(entries, {}); }
    std::vector<std::string> entries;
};

TEST_F(VerstelDlgTest, SentencesAfterAnRmcWaitForTheNextRmcOrTheEndOfTheHold)
{
    ASSERT_TRUE(Open());
    CVerstelDlg& d = *m_dlg;
    NotificationLog log(&d);
    const std::string gga = "held " + std::to_string(GPSDATA_GGA);
    const std::string vtg = "held " + std::to_string(GPSDATA_VTG);
    const std::string rmc = "posted " + std::to_string(GPSDATA_RMC);
    // The reader's calls, made here so that no timer can run between them.
    const auto post = [&](int kind) { d.PostGpsData(kind); };
    // Delivers just the waiting notifications of this type to the dashboard. Timers do not run
    // here, so the hold cannot end between two steps by chance.
    const auto handOver = [&] { QCoreApplication::sendPostedEvents(&d, CGpsDataEvent::kType); };

    post(GPSDATA_RMC);
    handOver();
    EXPECT_EQ(log.TakeEntries(), std::vector<std::string>{rmc});
    // Right after an RMC, a VTG and the next GGA wake nothing: nothing is posted.
    post(GPSDATA_VTG);
    post(GPSDATA_GGA);
    handOver();
    EXPECT_TRUE(log.TakeEntries().empty());
    // The next RMC hands them over as it arrives (before its own values are shown).
    post(GPSDATA_RMC);
    handOver();
    // The GGA comes out before the VTG although the VTG was posted first: held notifications are
    // handed over in a fixed order of kinds, not in order of arrival.
    EXPECT_EQ(log.TakeEntries(), (std::vector<std::string>{rmc, gga, vtg}));

    // Without a next RMC the hold ends on its own and hands over what it held.
    post(GPSDATA_VTG);
    // Here the event loop does run, since the hold is ended by a timer. The VTG is held at first
    // because the RMC above started a new hold.
    ASSERT_TRUE(WaitFor([&] { return !log.entries.empty(); }, std::chrono::seconds(2)));
    EXPECT_EQ(log.TakeEntries(), std::vector<std::string>{vtg});
    // After the hold, a GGA is posted at once.
    post(GPSDATA_GGA);
    handOver();
    EXPECT_EQ(log.TakeEntries(), std::vector<std::string>{"posted " + std::to_string(GPSDATA_GGA)});
}

TEST_F(VerstelDlgTest, SpeedTileTakesTheColourOfSpeedControl)
{
    struct Row
    {
        const char* name;
        int mode;
        const char* knots;
        const char* speed;
        COLORREF colour;
        int level;
    };
    // Town thresholds 18 and 37 km/h; a knot is 1.852 km/h.
    const Row rows[] = {
        {"off at any speed", 0, "60.000", "111.1", kTileFace, 0},
        {"town below both", 1, "9.000", "16.7", kGreen, 0},
        {"town above threshold 1", 1, "10.000", "18.5", kYellow, 1},
        {"town above threshold 2", 1, "20.000", "37.0", kRed, 2},
        {"highway below both", 2, "20.000", "37.0", kGreen, 0},
    };
    theApp.m_speedLimits.nCity1 = 18;
    theApp.m_speedLimits.nCity2 = 37;
    // Starts at 10 so that appending it to "1200" gives the six digits of hhmmss; a single digit
    // would make the time malformed.
    int second = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        theApp.m_nSpeedControl = row.mode;
        ASSERT_TRUE(Open());
        const std::string time = "1200" + std::to_string(second++);
        ASSERT_TRUE(Send(Rmc(time.c_str(), row.knots)));
        const CUniButton& speed = m_dlg->m_btnSpeed;
        EXPECT_EQ(Lines(speed), QStringList{QString::fromUtf8(row.speed)});
        EXPECT_EQ(speed.m_clrNormal, row.colour);
        EXPECT_EQ(speed.m_clrHover, row.colour);
        EXPECT_EQ(speed.m_clrDisabled, row.colour);
        EXPECT_EQ(speed.m_clrPressed, kTilePressed);
        EXPECT_EQ(m_dlg->m_trip.m_speedControl.m_nWarnLevel, row.level);
        // The face on screen, left of the text where only the face shows.
        const QImage shown = m_dlg->m_btnSpeed.grab().toImage();
        EXPECT_EQ(FromQColor(shown.pixelColor(6, 40)), row.colour);
        m_dlg.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Warning timer

TEST_F(VerstelDlgTest, WarningTimerPlaysTheSoundOfTheLevel)
{
    // Mode and thresholds are in place before Open(). With them, 10 knots give level 1, 20 knots
    // level 2 and 5 knots, 9.26 km/h, level 0.
    theApp.m_nSpeedControl = 1;
    theApp.m_speedLimits.nCity1 = 18;
    theApp.m_speedLimits.nCity2 = 37;
    ASSERT_TRUE(Open());
    struct Row
    {
        const char* name;
        const char* time;
        const char* knots;
        const char* file;
    };
    const Row rows[] = {
        {"level 1", "120001", "10.000", "Warnung1.wav"},
        {"level 2", "120002", "20.000", "Warnung2.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Send(Rmc(row.time, row.knots)));
        // Counted after the fix has been handled, so a sound still played for the previous level
        // is not checked against this row's file.
        const std::size_t from = m_player.plays.size();
        // Two plays are needed to measure a gap between them.
        ASSERT_TRUE(WaitFor([&] { return m_player.plays.size() >= from + 2; }));
        const std::string path = m_port->Dir().Path() + "/" + row.file;
        for (std::size_t i = from; i < m_player.plays.size(); ++i) {
            EXPECT_EQ(m_player.plays[i].path, path);
            // Repeated by the 1.5 s timer, not by the fixes (none arrive meanwhile).
            if (i > from) {
                // Below the timer's 1.5 s to allow for scheduling jitter, yet long enough to fail
                // if something else triggered the sound.
                EXPECT_GE(m_player.plays[i].when - m_player.plays[i - 1].when, 1200ms);
            }
        }
    }

    {
        SCOPED_TRACE("level 0");
        ASSERT_TRUE(Send(Rmc("120003", "5.000")));
        EXPECT_EQ(m_dlg->m_trip.m_speedControl.m_nWarnLevel, 0);
        const std::size_t silent = m_player.plays.size();
        // More than two periods of the timer, so a sound at level 0 would have had its chance.
        RunEventsFor(4s);
        EXPECT_EQ(m_player.plays.size(), silent);
    }

    SCOPED_TRACE("level 2 without a sound player");
    ASSERT_TRUE(Send(Rmc("120004", "20.000")));
    const std::size_t played = m_player.plays.size();
    theApp.m_pSoundPlayer = nullptr;
    // A tick made by hand with the dashboard's own timer id, delivered at once. At level 2 it
    // would ask for a sound, so the null player has to be tolerated.
    QTimerEvent tick(m_dlg->m_nTimerId);
    QCoreApplication::sendEvent(m_dlg.get(), &tick);
    EXPECT_EQ(m_player.plays.size(), played);
}

// ---------------------------------------------------------------------------------------------
// Run results

// Standstill, then a run that reaches 100 km/h after 4 s and 402 m after 17 s, from 150 m
// down to 147 m and up to 162 m: the run ends with the last sentence.
const std::vector<std::string>& RunSentences()
{
    // The clock starts at the first moving fix, 10:00:01. 54 knots are 100.008 km/h, seen at
    // 10:00:05, hence 4.0 s. The distance is about 66 m by then, 316 m at 10:00:14 and 427 m at
    // 10:00:18, the first fix past 402 m, hence 17.0 s. Each GGA sets the altitude before the RMC
    // of its moment or the next one.
    static const std::vector<std::string> sentences = {
        Gga("100000", 150), Rmc("100000", "0.000"),  Rmc("100001", "10.000"),
        Gga("100004", 147), Rmc("100005", "54.000"), Rmc("100010", "54.000"),
        Gga("100014", 162), Rmc("100014", "54.000"), Rmc("100018", "54.000"),
    };
    return sentences;
}

TEST_F(VerstelDlgTest, FinishedRunShowsItsResultsAndClosesItself)
{
    // A show time other than zero makes the result dialog open; the next test covers zero.
    theApp.m_runSettings.nShowTime = 1500;
    ASSERT_TRUE(Open());
    const auto& run = RunSentences();
    // Holds back the last sentence. It ends the run and opens the dialog, so the polling below has
    // to be running before it is sent.
    for (std::size_t i = 0; i + 1 < run.size(); ++i)
        ASSERT_TRUE(Send(run[i]));

    struct Seen
    {
        bool opened = false;
        QStringList values;
        QSize size;
        bool nestedFixShown = false;
    } seen;
    // Becomes null by itself when the dialog is destroyed, which lets the test prove afterwards
    // that the dialog is gone without touching freed memory.
    QPointer<CInfoAccelDlg> results;
    // 48.596 knots are 90.0 km/h, a speed the run never has, so seeing it on the tile identifies
    // this fix.
    const std::string nested = Rmc("100019", "48.596");
    QTimer poll;
    poll.setInterval(20);
    // The dialog runs its own event loop inside the handling of the last sentence. A timer is the
    // way to look at it in the meantime, since the test's own code is waiting further out.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CInfoAccelDlg*>(QApplication::activeModalWidget());
        // Guards the block so that values are taken and the nested fix is written just once,
        // however many polls find the dialog open.
        if (dialog && !seen.opened) {
            seen.opened = true;
            results = dialog;
            seen.values = {dialog->m_stSpeedValue.GetWindowText(), dialog->m_stDistanceValue.GetWindowText(),
                           dialog->m_stAltValue.GetWindowText()};
            seen.size = dialog->size();
            m_port->Pty().Write(nested);
        }
        // Handled while the dialog is still open: a nested call.
        if (dialog && Lines(m_dlg->m_btnSpeed) == QStringList{QStringLiteral("90.0")})
            seen.nestedFixShown = true;
    });
    poll.start();
    // Counts two: the sentence that ends the run and the nested fix written from the poll. Send()
    // does not fit here, as the second write happens only once the dialog is up.
    const int target = m_dlg->handled + 2;
    m_port->Pty().Write(run.back());
    ASSERT_TRUE(WaitFor([&] { return m_dlg->handled >= target; }, 30s));
    poll.stop();

    EXPECT_TRUE(seen.opened);
    // Time to the target speed, time over the target distance, then lowest and highest altitude
    // relative to the start: 147 - 150 = -3 and 162 - 150 = 12.
    EXPECT_EQ(seen.values, (QStringList{"4.0", "17.0", "-3 / 12"}));
    EXPECT_EQ(seen.size, QSize(320, 305));
    EXPECT_TRUE(seen.nestedFixShown);
    // Nobody tapped it: its own timer ended it, and it is gone.
    EXPECT_TRUE(results.isNull());
    EXPECT_EQ(Line(1022, 4), QStringLiteral("4.0"));
    EXPECT_EQ(Line(1023, 4), QStringLiteral("17.0"));
    // The outer handling finishes after the nested fix. It must not put the older 100.0 km/h back
    // on the tile.
    EXPECT_EQ(Line(1008, 0), QStringLiteral("90.0"));
    ASSERT_FALSE(m_player.plays.empty());
    EXPECT_EQ(m_player.plays.front().path, m_port->Dir().Path() + "/tada.wav");
}

TEST_F(VerstelDlgTest, ShowTimeZeroOpensNoDialog)
{
    theApp.m_runSettings.nShowTime = 0;
    ASSERT_TRUE(Open());
    bool opened = false;
    QTimer poll;
    // Polled faster than in the test above, to notice a dialog that opens only briefly.
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (qobject_cast<CInfoAccelDlg*>(QApplication::activeModalWidget()))
            opened = true;
    });
    poll.start();
    for (const std::string& sentence : RunSentences())
        ASSERT_TRUE(Send(sentence));
    // Gives a dialog opened with a delay time to appear before its absence is taken as proven.
    RunEventsFor(300ms);
    EXPECT_FALSE(opened);
    EXPECT_EQ(Line(1022, 4), QStringLiteral("4.0"));
    EXPECT_EQ(Line(1023, 4), QStringLiteral("17.0"));
    // The sound belongs to the dialog: with no dialog the results reach the tiles silently.
    EXPECT_TRUE(m_player.plays.empty());
}

// ---------------------------------------------------------------------------------------------
// Taps

TEST_F(VerstelDlgTest, TapOnOdometer2ZeroesItAlone)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(Rmc("120000", "30.000")));
    ASSERT_TRUE(Send(Rmc("120005", "35.000")));
    ASSERT_TRUE(Send(Rmc("120010", "40.000")));
    const double before = m_dlg->m_trip.m_odometer1.m_dDistance;
    // Without some distance on the clock, the reset below would look successful even if the tap
    // did nothing.
    ASSERT_GT(before, 0.1);
    const QStringList total = TileLines(1012);

    Tap(m_dlg->m_btnOdo2);
    EXPECT_EQ(TileLines(1013), QStringList{"0.000"});
    EXPECT_EQ(TileLines(1012), total);
    EXPECT_EQ(TileLines(1014), total);

    ASSERT_TRUE(Send(Rmc("120015", "40.000")));
    ASSERT_TRUE(Send(Rmc("120020", "40.000")));
    // What the two later fixes added, read from the odometer that was not reset. Odometer 2 has to
    // hold just this step, odometer 3 the old distance plus the step. The tolerance covers
    // rounding in the subtraction.
    const double step = m_dlg->m_trip.m_odometer1.m_dDistance - before;
    EXPECT_NEAR(m_dlg->m_trip.m_odometer2.m_dDistance, step, 1e-12);
    EXPECT_NEAR(m_dlg->m_trip.m_odometer3.m_dDistance, before + step, 1e-12);
    // 10 s at 40 knots: 0.206 km.
    EXPECT_EQ(TileLines(1013), QStringList{"0.206"});
    EXPECT_EQ(TileLines(1012), TileLines(1014));
    EXPECT_NE(TileLines(1012), TileLines(1013));
}

TEST_F(VerstelDlgTest, TapsResetOdometers1And3)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(Rmc("120000", "30.000")));
    ASSERT_TRUE(Send(Rmc("120010", "40.000")));
    struct Row
    {
        const char* name;
        // A pointer to member, so that one table serves whichever dashboard object the test has
        // open.
        CUniButton CVerstelDlg::*tile;
        int id;
    };
    const Row rows[] = {
        {"odometer 1", &CVerstelDlg::m_btnOdo1, 1012},
        {"odometer 3", &CVerstelDlg::m_btnOdo3, 1014},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken anew for each row, because the second row starts with odometer 1 already at zero.
        const auto before = AllTiles();
        Tap((*m_dlg).*row.tile);
        auto expected = before;
        expected[row.id] = QStringList{"0.000"};
        EXPECT_EQ(AllTiles(), expected);
    }
}

TEST_F(VerstelDlgTest, BestTimeResetDoesNotComeBack)
{
    ASSERT_TRUE(Open());
    for (const std::string& sentence : RunSentences())
        ASSERT_TRUE(Send(sentence));
    ASSERT_EQ(Line(1022, 4), QStringLiteral("4.0"));
    ASSERT_EQ(Line(1023, 4), QStringLiteral("17.0"));

    Tap(m_dlg->m_btnRunSpeed);
    EXPECT_EQ(Line(1022, 4), QStringLiteral("99.9"));
    EXPECT_EQ(Line(1023, 4), QStringLiteral("17.0"));
    // A further fix after the reset, still at 100 km/h: the time of the finished run must not be
    // picked up again as a best.
    ASSERT_TRUE(Send(Rmc("100020", "54.000")));
    EXPECT_EQ(Line(1022, 4), QStringLiteral("99.9"));

    Tap(m_dlg->m_btnRunDistance);
    EXPECT_EQ(Line(1023, 4), QStringLiteral("99.9"));
    ASSERT_TRUE(Send(Rmc("100021", "54.000")));
    EXPECT_EQ(Line(1023, 4), QStringLiteral("99.9"));
    EXPECT_EQ(Line(1022, 4), QStringLiteral("99.9"));

    // The next run to the target speed sets a new best time.
    ASSERT_TRUE(Send(Rmc("100030", "0.000")));
    // A new run needs a standstill first. Its clock starts at this first moving fix, so reaching
    // 100 km/h at 10:00:34 gives 3.0 s.
    ASSERT_TRUE(Send(Rmc("100031", "10.000")));
    ASSERT_TRUE(Send(Rmc("100034", "54.000")));
    EXPECT_EQ(Line(1022, 4), QStringLiteral("3.0"));
}

TEST_F(VerstelDlgTest, ExtremesResetAndComeBackOnlyPastZero)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(Rmc("120000", "10.000")));
    ASSERT_TRUE(Send(Rmc("120001", "20.000")));
    ASSERT_TRUE(Send(Rmc("120002", "10.000")));
    // 10 knots more within 1 s is 18.52 km/h, and 18.52 / 3.6 = 5.14 m/s². The third fix gives the
    // same amount downwards.
    ASSERT_EQ(Line(1020, 4), QStringLiteral("5.14"));
    ASSERT_EQ(Line(1019, 4), QStringLiteral("-5.14"));
    ASSERT_EQ(Line(1010, 4), QStringLiteral("37.0"));

    Tap(m_dlg->m_btnAccelMax);
    Tap(m_dlg->m_btnAccelMin);
    Tap(m_dlg->m_btnSpeedMax);
    EXPECT_EQ(Line(1020, 4), QStringLiteral("0.00"));
    EXPECT_EQ(Line(1019, 4), QStringLiteral("0.00"));
    EXPECT_EQ(Line(1010, 4), QStringLiteral("0.0"));

    // Constant speed: acceleration 0 passes neither extreme.
    ASSERT_TRUE(Send(Rmc("120003", "10.000")));
    EXPECT_EQ(Line(1018, 0), QStringLiteral("0.00"));
    EXPECT_EQ(Line(1020, 4), QStringLiteral("0.00"));
    EXPECT_EQ(Line(1019, 4), QStringLiteral("0.00"));
    // After a reset to 0.0 the first positive speed is already a new maximum, so the present speed
    // comes straight back, unlike the accelerations.
    EXPECT_EQ(Line(1010, 4), QStringLiteral("18.5"));

    ASSERT_TRUE(Send(Rmc("120004", "5.000")));
    EXPECT_EQ(Line(1019, 4), QStringLiteral("-2.57"));
    // A deceleration moves only the lowest value; the highest stays at zero until there is a
    // positive acceleration.
    EXPECT_EQ(Line(1020, 4), QStringLiteral("0.00"));
}

TEST_F(VerstelDlgTest, TapsOnAccelerationTilesDoNothing)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(Rmc("120000", "10.000")));
    ASSERT_TRUE(Send(Rmc("120001", "20.000")));
    struct Row
    {
        const char* name;
        CUniButton CVerstelDlg::*tile;
    };
    const Row rows[] = {
        {"acceleration title (1017)", &CVerstelDlg::m_btnAccelTitle},
        {"acceleration (1018)", &CVerstelDlg::m_btnAccel},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto before = AllTiles();
        Tap((*m_dlg).*row.tile);
        // Handles whatever a tap might have queued, so a delayed effect would show up in the
        // comparison.
        RunEventsFor(50ms);
        EXPECT_EQ(AllTiles(), before);
        EXPECT_TRUE(m_dlg->isVisible());
    }
    // The speed mode key is written by a tap on the speed tile. Its absence shows that these taps
    // did not end up there.
    EXPECT_EQ(IniValue("SpeedContr"), "(none)");
}

TEST_F(VerstelDlgTest, ThreeTapsOnSpeedCycleTheModeAndWriteIt)
{
    ASSERT_TRUE(Open());
    struct Row
    {
        const char* name;
        const char* stored;
        const char* text;
        int limit1, limit2;
    };
    // The order of the rows is the cycle itself, 0 to 1 to 2 and back to 0, each starting from the
    // mode the previous tap left.
    const Row rows[] = {
        {"town", "1", "(город)", 60, 120},
        {"highway", "2", "(трасса)", 90, 150},
        {"off", "0", "(выкл)", 999, 999},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Tap(m_dlg->m_btnSpeed);
        EXPECT_EQ(IniValue("SpeedContr"), row.stored);
        EXPECT_EQ(std::to_string(theApp.m_nSpeedControl), row.stored);
        EXPECT_EQ(Line(1009, 2), QString::fromUtf8(row.text));
        EXPECT_EQ(m_dlg->m_trip.m_speedControl.m_nLimit1, row.limit1);
        EXPECT_EQ(m_dlg->m_trip.m_speedControl.m_nLimit2, row.limit2);
        // The colour follows at the next fix, not at the tap.
        EXPECT_EQ(m_dlg->m_btnSpeed.m_clrNormal, kTileFace);
    }
}

// ---------------------------------------------------------------------------------------------
// Resizing

TEST_F(VerstelDlgTest, ResizeCentresTheBlock)
{
    ASSERT_TRUE(Open());
    // Waits for the first layout, so that the resizes below do not mix with it.
    ASSERT_TRUE(WaitFor([&] { return m_dlg->m_btnSpeedTitle.pos() == QPoint(11, 10); }));
    struct Row
    {
        const char* name;
        QSize client;
        QPoint speedTitle;
    };
    // Each offset is half the spare room, with the half pixel dropped: (1024 - 715) / 2 = 154 and
    // (600 - 313) / 2 = 143. For a smaller window, -5 / 2 = -2 and -13 / 2 = -6; rounding down
    // would give -3 and -7.
    const Row rows[] = {
        {"exactly the block", {715, 313}, {0, 0}},
        {"narrower than the block truncates toward zero", {710, 300}, {-2, -6}},
        {"wide and high", {1024, 600}, {154, 143}},
        {"odd sizes", {800, 480}, {42, 83}},
        {"back to the start size", {738, 333}, {11, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_dlg->resize(row.client);
        ASSERT_TRUE(WaitFor([&] { return m_dlg->size() == row.client; }));
        RunEventsFor(20ms);
        EXPECT_EQ(m_dlg->m_btnSpeedTitle.pos(), row.speedTitle);
        // The block keeps its shape.
        EXPECT_EQ(m_dlg->m_btnOdo3.pos() - m_dlg->m_btnSpeedTitle.pos(), QPoint(585, 188));
        EXPECT_EQ(m_dlg->m_btnStatus.pos() - m_dlg->m_btnSpeedTitle.pos(), QPoint(0, 268));
    }
}

// Records the order in which the tiles move.
class MoveRecorder : public QObject
{
public:
    std::vector<int> moved;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            moved.push_back(static_cast<CUniButton*>(watched)->GetDlgCtrlID());
        return false;
    }
};

TEST_F(VerstelDlgTest, ResizeMovesTilesInOrderOrNotAtAll)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WaitFor([&] { return m_dlg->m_btnSpeedTitle.pos() == QPoint(11, 10); }));
    MoveRecorder recorder;
    for (int id = 1008; id <= 1023; ++id)
        m_dlg->TileById(id)->installEventFilter(&recorder);

    // 737 x 334 puts the block at (11, 10) as well.
    m_dlg->resize(737, 334);
    ASSERT_TRUE(WaitFor([&] { return m_dlg->size() == QSize(737, 334); }));
    RunEventsFor(20ms);
    // Moving a widget to where it already is would be wasted work; the test requires that no tile
    // gets a move event.
    EXPECT_TRUE(recorder.moved.empty());

    m_dlg->resize(760, 353);
    ASSERT_TRUE(WaitFor([&] { return m_dlg->size() == QSize(760, 353); }));
    RunEventsFor(20ms);
    // Not the order of the ids: 1009 comes before 1008 and 1020 before 1019. Each tile appears
    // once, so a second move within one resize fails too.
    const std::vector<int> order
        = {1009, 1008, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1020, 1019, 1021, 1022, 1023};
    EXPECT_EQ(recorder.moved, order);
    // (760 - 715) / 2 = 22 and (353 - 313) / 2 = 20.
    EXPECT_EQ(m_dlg->m_btnSpeedTitle.pos(), QPoint(22, 20));
}

TEST_F(VerstelDlgTest, ResizeBeforeTheTilesExistChangesNothing)
{
    TestDashboard dashboard;
    // OnInitDialog has not run, so the layout size is still zero and the tiles have no parent.
    // Handling a resize at this point must neither place tiles nor create them.
    dashboard.OnSize();
    EXPECT_EQ(dashboard.m_nLayoutWidth, 0);
    EXPECT_EQ(dashboard.m_btnSpeedTitle.parentWidget(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Trip values kept across restarts

TEST_F(VerstelDlgTest, KeptValuesAreShownAtTheStartAndEachResetIsWrittenAtOnce)
{
    const std::string state = m_port->Dir().Path() + "/Verstel.trip";
    // Reads and parses the file again on each call. The check inside means that every read in this
    // test also requires a well-formed file.
    const auto onDisk = [&] {
        std::ifstream in(state, std::ios::binary);
        const TripStateParse parse = ParseTripState(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        EXPECT_EQ(parse.strProblem, "");
        return parse.record;
    };
    TripRecord kept;
    kept.odometerKm = {12.5, 3.25, 0.5};
    kept.dMaxSpeed = 150.0;
    kept.dMaxAccel = 3.0;
    kept.dMinAccel = -4.0;
    kept.dBestSpeedRun = 9.5;
    kept.dBestDistanceRun = 18.3;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open() reads it.
    std::ofstream(state) << FormatTripState(kept);
    ASSERT_TRUE(Open());
    EXPECT_EQ(TileLines(1012), QStringList{"12.500"});
    EXPECT_EQ(TileLines(1013), QStringList{"3.250"});
    EXPECT_EQ(TileLines(1014), QStringList{"0.500"});
    EXPECT_EQ(Line(1010, 4), QStringLiteral("150.0"));
    EXPECT_EQ(Line(1020, 4), QStringLiteral("3.00"));
    EXPECT_EQ(Line(1019, 4), QStringLiteral("-4.00"));
    EXPECT_EQ(Line(1022, 4), QStringLiteral("9.5"));
    EXPECT_EQ(Line(1023, 4), QStringLiteral("18.3"));

    // The first fix is a new baseline; the next adds 5 s at 40 knots.
    ASSERT_TRUE(Send(Rmc("120000", "40.000")));
    EXPECT_EQ(TileLines(1012), QStringList{"12.500"});
    // 40 knots are 74.08 km/h, so 5 s add 0.103 km to the kept 12.500. The fix before added
    // nothing, having no earlier fix to measure from.
    ASSERT_TRUE(Send(Rmc("120005", "40.000")));
    EXPECT_EQ(TileLines(1012), QStringList{"12.603"});

    struct Row
    {
        const char* name;
        CUniButton CVerstelDlg::*tile;
        std::function<bool(const TripRecord&)> reset;
    };
    // Every entry pairs a tile with the one value its tap clears: zero for distances and extremes,
    // 99.9 for the best times.
    const Row rows[] = {
        {"odometer 1", &CVerstelDlg::m_btnOdo1, [](const TripRecord& r) { return r.odometerKm[0] == 0.0; }},
        {"odometer 2", &CVerstelDlg::m_btnOdo2, [](const TripRecord& r) { return r.odometerKm[1] == 0.0; }},
        {"odometer 3", &CVerstelDlg::m_btnOdo3, [](const TripRecord& r) { return r.odometerKm[2] == 0.0; }},
        {"highest speed", &CVerstelDlg::m_btnSpeedMax,
         [](const TripRecord& r) { return r.dMaxSpeed == 0.0; }},
        {"highest acceleration", &CVerstelDlg::m_btnAccelMax,
         [](const TripRecord& r) { return r.dMaxAccel == 0.0; }},
        {"lowest acceleration", &CVerstelDlg::m_btnAccelMin,
         [](const TripRecord& r) { return r.dMinAccel == 0.0; }},
        {"best time to speed", &CVerstelDlg::m_btnRunSpeed,
         [](const TripRecord& r) { return r.dBestSpeedRun == 99.9; }},
        {"best time over distance", &CVerstelDlg::m_btnRunDistance,
         [](const TripRecord& r) { return r.dBestDistanceRun == 99.9; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file must still hold the old value before the tap, otherwise the check after it
        // would prove nothing.
        EXPECT_FALSE(row.reset(onDisk()));
        Tap((*m_dlg).*row.tile);
        EXPECT_TRUE(row.reset(onDisk()));
        // Compares the whole record, so a reset also brings the other values in the file up to
        // date, including the distance added by the fixes above.
        EXPECT_TRUE(onDisk() == m_dlg->m_trip.Record());
    }
    // A fix, then the close box: the file has the values as they are at the close.
    ASSERT_TRUE(Send(Rmc("120006", "45.000")));
    // A fix alone does not write the file; it lags behind until the next reset or the close.
    EXPECT_FALSE(onDisk() == m_dlg->m_trip.Record());
    EXPECT_TRUE(m_dlg->close());
    EXPECT_TRUE(onDisk() == m_dlg->m_trip.Record());
    // Exact equality: the speed has to survive being written as text and read back without losing
    // a bit.
    EXPECT_EQ(onDisk().dMaxSpeed, 45.0 * 1.852);
}

// ---------------------------------------------------------------------------------------------
// Closing

TEST_F(VerstelDlgTest, CloseStopsTimerAndReader)
{
    theApp.m_nSpeedControl = 1;
    theApp.m_speedLimits.nCity1 = 18;
    theApp.m_speedLimits.nCity2 = 37;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Send(Rmc("120000", "20.000")));
    ASSERT_EQ(m_dlg->m_trip.m_speedControl.m_nWarnLevel, 2);
    // A first sound proves that the warning timer is running, so the silence after closing means
    // something.
    ASSERT_TRUE(WaitFor([&] { return !m_player.plays.empty(); }));
    ASSERT_TRUE(theApp.m_gps.IsRunning());
    // Taken while the reader is running. Exactly one thread fewer afterwards means that the
    // reader's thread has ended and nothing else has.
    const int threadsOpen = gpstest::CountThreads();

    EXPECT_TRUE(m_dlg->close());
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_EQ(m_dlg->result(), IDCANCEL);
    EXPECT_EQ(m_dlg->m_nTimerId, 0);
    EXPECT_FALSE(theApp.m_gps.IsRunning());
    // Polled, because the thread may take a moment to disappear from the count.
    EXPECT_TRUE(gpstest::WaitUntil([&] { return gpstest::CountThreads() == threadsOpen - 1; }));

    const int handled = m_dlg->handled;
    const std::size_t plays = m_player.plays.size();
    // Nobody reads the port now, so these bytes must not lead to a notification.
    m_port->Pty().TryWrite(Rmc("120001", "30.000"));
    // Longer than two periods of the 1.5 s warning timer. The level was 2 at the close, so a timer
    // left running would be heard.
    RunEventsFor(3500ms);
    EXPECT_EQ(m_dlg->handled, handled);
    EXPECT_EQ(m_player.plays.size(), plays);
}

TEST_F(VerstelDlgTest, DashboardEndedWithoutCloseStillStopsTheReader)
{
    ASSERT_TRUE(Open());
    const int threadsOpen = gpstest::CountThreads();
    // Escape ends the dialog through OnCancel, without OnClose.
    QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_dlg->isVisible());
    // The reader is checked only after the dashboard is destroyed, which is the point where it has
    // to be stopped if the close box was not used.
    m_dlg.reset();
    EXPECT_FALSE(theApp.m_gps.IsRunning());
    EXPECT_TRUE(gpstest::WaitUntil([&] { return gpstest::CountThreads() == threadsOpen - 1; }));
}

}  // namespace
