/*
 * Drives the numeric keypad dialog through its own keys and checks what it shows, what it returns
 * and how its text becomes a whole number. A test first hands a callback to WhenModal, then opens
 * the dialog through EditWithKeypad or DoModal; the callback taps keys and finishes with IDOK or
 * IDCANCEL. What the callback notes in the test's locals is compared after the opening call
 * returns. The last test needs no window and feeds text straight to the conversion functions.
 */
#include "DialogTestSupport.h"

#include "dialogs/KeypadEdit.h"
#include "dialogs/KeypadNumber.h"
#include "dialogs/NumPadDlg.h"
#include "platform/TextEncoding.h"
#include "platform/QtFont.h"
#include "platform/TileColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::uint32_t kUIntMax = std::numeric_limits<std::uint32_t>::max();

// The ASSERT leaves only this helper, not the test that called it; it keeps a null key from being
// dereferenced and prints its ID.
void TapKey(CNumPadDlg& keypad, int nID)
{
    CUniButton* key = KeypadKey(keypad, nID);
    ASSERT_NE(key, nullptr) << nID;
    Tap(*key);
}

// One tapping session: the value the edit starts from, one character per key ('<' is backspace),
// the number the text stands for and the integer stored after OK.
struct TapCase
{
    const char* name;
    std::int32_t start;
    std::string taps;
    std::vector<const char*> displays;  // after each tap
    double entered;
    std::int32_t result;
};

// The first digit replaces the pre-filled text, while a point or a backspace works on it.
// Backspace on a single character leaves a 0 that the next digit replaces, so 7<4 gives 4, but a
// typed 0 stays, so 05 is shown in full. Two points stay on the display, yet only the part before
// the second counts: 1.2.3 is 1.2 and is stored as 1.
const TapCase kTapCases[] = {
    {"digit replaces the pre-filled value", 100, "5", {"5"}, 5.0, 5},
    {"point first appends to the pre-filled value", 100, ".5", {"100.000.", "100.000.5"}, 100.0, 100},
    {"backspace down to zero, then point and digit",
     100,
     "<<<<<<<.5",
     {"100.00", "100.0", "100.", "100", "10", "1", "0", "0.", "0.5"},
     0.5,
     0},
    {"zero then five keeps the leading zero", 100, "05", {"0", "05"}, 5.0, 5},
    {"second point ends the number", 100, "1.2.3", {"1", "1.", "1.2", "1.2.", "1.2.3"}, 1.2, 1},
    {"backspace on one character replaces next", 100, "7<4", {"7", "0", "4"}, 4.0, 4},
    {"backspace on two characters appends next", 100, "12<3", {"1", "12", "1", "13"}, 13.0, 13},
    {"truncation toward zero", 3000, "12.9", {"1", "12", "12.", "12.9"}, 12.9, 12},
    {"negative start keeps its sign", -5, ".", {"-5.000."}, -5.0, -5},
    {"no taps gives the pre-filled value", 402, "", {}, 402.0, 402},
};

TEST(NumPadDlgTest, TapSequencesShowAndConvert)
{
    for (const TapCase& c : kTapCases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> shown;
        QString initial;
        // NaN equals nothing, so the comparison below fails if the callback did not run, whatever
        // number the case expects.
        double entered = std::nan("");
        WhenModal<CNumPadDlg>([&](CNumPadDlg& keypad) {
            initial = keypad.m_stDisplay.GetWindowText();
            for (char tap : c.taps) {
                TapKey(keypad, KeypadKeyId(tap));
                EXPECT_EQ(keypad.m_strValue, keypad.m_stDisplay.GetWindowText());
                shown.push_back(keypad.m_stDisplay.GetWindowText());
            }
            entered = KeypadEntryValue(keypad.m_strValue);
            TapKey(keypad, IDOK);
        });
        std::int32_t value = c.start;
        EXPECT_TRUE(EditWithKeypad(Utf8ToCp1251("Тест"), value, ColourScheme::Day));
        char prefilled[32];
        // The pre-fill has three decimals, so 100 opens as 100.000; that is why seven backspaces
        // are needed to reach 0.
        std::snprintf(prefilled, sizeof prefilled, "%.3f", static_cast<double>(c.start));
        EXPECT_EQ(initial, QString::fromLatin1(prefilled));
        ASSERT_EQ(shown.size(), c.displays.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], QString::fromUtf8(c.displays[i])) << "after tap " << i + 1;
        EXPECT_DOUBLE_EQ(entered, c.entered);
        EXPECT_EQ(value, c.result);
    }
}

TEST(NumPadDlgTest, ResetKeyLeavesTheValueAfterTyping)
{
    int result = 0;
    WhenModal<CNumPadDlg>([&](CNumPadDlg& keypad) {
        TapKey(keypad, KeypadKeyId('5'));
        TapKey(keypad, KeypadKeyId('.'));
        ASSERT_EQ(keypad.m_stDisplay.GetWindowText(), QStringLiteral("5."));
        TapKey(keypad, IDCANCEL);
    });
    std::int32_t value = 100;
    EXPECT_FALSE(EditWithKeypad(Utf8ToCp1251("Тест"), value, ColourScheme::Day));
    EXPECT_EQ(value, 100);

    // Run directly, the keypad ends with IDCANCEL and keeps what was typed.
    CNumPadDlg keypad;
    // The 7 lets the result tell typing from the start value: the digit 3 replaces it, and
    // m_strValue still reads 3 after IDCANCEL.
    keypad.SetValue(7);
    WhenModal<CNumPadDlg>([&](CNumPadDlg& k) {
        TapKey(k, KeypadKeyId('3'));
        TapKey(k, IDCANCEL);
    });
    result = keypad.DoModal();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(keypad.m_strValue, QStringLiteral("3"));
}

TEST(NumPadDlgTest, TitleComesFromWindows1251)
{
    QString title;
    WhenModal<CNumPadDlg>([&](CNumPadDlg& keypad) {
        title = keypad.m_stTitle.GetWindowText();
        TapKey(keypad, IDCANCEL);
    });
    std::int32_t value = 1;
    // The title is given as raw Windows-1251 bytes, one per letter, instead of through
    // Utf8ToCp1251, so the check does not depend on that helper.
    EditWithKeypad(std::string("\xCF\xF0\xEE\xE9\xE4\xE5\xED\xEE, \xEC"), value, ColourScheme::Day);
    EXPECT_EQ(title, QStringLiteral("Пройдено, м"));

    CNumPadDlg fresh;
    EXPECT_EQ(fresh.m_strTitle, QStringLiteral("Ввод"));
    EXPECT_EQ(fresh.m_strValue, QStringLiteral("0"));
    EXPECT_EQ(fresh.m_bReplace, 1);
}

TEST(NumPadDlgTest, VeryLongEntryStaysUsableAndSaturates)
{
    // 120 nines are about 1e120, still a finite double, so kIntMax is reached here from a finite
    // number; the conversion table further down covers infinity.
    const int kTaps = 120;
    WhenModal<CNumPadDlg>([&](CNumPadDlg& keypad) {
        for (int i = 0; i < kTaps; ++i)
            TapKey(keypad, KeypadKeyId('9'));
        EXPECT_EQ(keypad.m_stDisplay.GetWindowText(), QString(kTaps, u'9'));
        // Right-aligned: the newest characters stay in view at the right end of the display.
        const QImage shot = keypad.m_stDisplay.grab().toImage();
        // Counts bright pixels in a 32-column strip near the right end, columns 240 to 271 of a
        // display 280 wide; the last 8 columns are left out to keep clear of the edge.
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = shot.width() - 40; x < shot.width() - 8; ++x)
                ink += shot.pixelColor(x, y).red() > 200 ? 1 : 0;
        EXPECT_GT(ink, 20);
        TapKey(keypad, IDOK);
    });
    std::int32_t value = 1;
    EXPECT_TRUE(EditWithKeypad(Utf8ToCp1251("Тест"), value, ColourScheme::Day));
    EXPECT_EQ(value, kIntMax);

    WhenModal<CNumPadDlg>([&](CNumPadDlg& keypad) {
        for (int i = 0; i < 11; ++i)
            TapKey(keypad, KeypadKeyId('7'));
        TapKey(keypad, IDOK);
    });
    // The unsigned edit has its own upper limit: 77777777777 is above 4294967295 and is cut to
    // that, not to kIntMax.
    std::uint32_t speed = 4800;
    EXPECT_TRUE(EditWithKeypad(Utf8ToCp1251("Тест"), speed, ColourScheme::Day));
    EXPECT_EQ(speed, kUIntMax);
}

TEST(NumPadDlgTest, WindowKeysAndFonts)
{
    struct KeyPlace
    {
        const char* caption;
        int nID;
        QRect geometry;
    };
    using D = CNumPadDlg;
    // Rectangles are x, y, width, height. Digit columns start at 10, 105 and 200 and rows at 115,
    // 175, 235 and 295, which leaves gaps of 5. The 0 key spans two columns, 90 + 5 + 90 = 185,
    // and the two tall keys span two rows, 55 + 5 + 55 = 115.
    const KeyPlace kPlaces[] = {
        {"\u25C4", D::IDC_KEY_BACK, {300, 50, 90, 55}}, {"7", D::IDC_KEY_7, {10, 115, 90, 55}},
        {"8", D::IDC_KEY_8, {105, 115, 90, 55}},        {"9", D::IDC_KEY_9, {200, 115, 90, 55}},
        {"4", D::IDC_KEY_4, {10, 175, 90, 55}},         {"5", D::IDC_KEY_5, {105, 175, 90, 55}},
        {"6", D::IDC_KEY_6, {200, 175, 90, 55}},        {"1", D::IDC_KEY_1, {10, 235, 90, 55}},
        {"2", D::IDC_KEY_2, {105, 235, 90, 55}},        {"3", D::IDC_KEY_3, {200, 235, 90, 55}},
        {".", D::IDC_KEY_POINT, {200, 295, 90, 55}},    {"0", D::IDC_KEY_0, {10, 295, 185, 55}},
        {"Сброс", IDCANCEL, {300, 115, 90, 115}},       {"Ввод", IDOK, {300, 235, 90, 115}},
    };
    WhenModal<CNumPadDlg>([&](CNumPadDlg& keypad) {
        EXPECT_EQ(keypad.size(), QSize(403, 363));
        EXPECT_EQ(keypad.m_stTitle.geometry(), QRect(10, 10, 373, 30));
        EXPECT_EQ(keypad.m_stDisplay.geometry(), QRect(10, 50, 280, 55));
        EXPECT_EQ(keypad.m_stDisplay.m_nRadius, 3);
        EXPECT_EQ(keypad.m_stDisplay.m_clrFrame, kTileFace);
        EXPECT_EQ(keypad.m_stDisplay.m_font.pixelSize(), 40);
        EXPECT_EQ(keypad.m_stTitle.m_font.pixelSize(), 26);
        std::set<int> ids;
        for (const KeyPlace& p : kPlaces) {
            SCOPED_TRACE(p.caption);
            CUniButton* key = KeypadKey(keypad, p.nID);
            ASSERT_NE(key, nullptr);
            ids.insert(p.nID);
            EXPECT_EQ(key->geometry(), p.geometry);
            EXPECT_EQ(Caption(*key), QString::fromUtf8(p.caption));
            EXPECT_EQ(key->m_lines.front().font.lfHeight, -26);
            EXPECT_EQ(FaceName(key->m_lines.front().font), QStringLiteral("Impact"));
            EXPECT_EQ(key->m_clrNormal, kTileFace);
            EXPECT_EQ(key->m_clrPressed, kTilePressed);
        }
        EXPECT_EQ(ids.size(), std::size(kPlaces));
        TapKey(keypad, IDCANCEL);
    });
    // The font fields are read before DoModal, so construction alone must set them; the callback
    // above runs only once DoModal opens the window.
    CNumPadDlg keypad;
    EXPECT_EQ(keypad.m_lfDisplay.lfHeight, -40);
    EXPECT_EQ(keypad.m_lfDisplay.lfWeight, 400);
    EXPECT_EQ(keypad.m_lfDisplay.lfCharSet, 204);
    EXPECT_EQ(keypad.DoModal(), IDCANCEL);
}

struct ConversionCase
{
    const char* name;
    const char* entry;
    double value;
    std::int32_t asInt;
    std::uint32_t asUInt;
};

// 400 nines exceed the largest double, about 1.8e308, and the fraction below is 1e-401, under the
// smallest positive one, about 4.9e-324. Both strings live at namespace scope because the table
// keeps pointers into them.
const std::string kHugeDigits(400, '9');
const std::string kTinyFraction = "0." + std::string(400, '0') + "1";

// The double read from the text is cut toward zero and clamped to the target range. 2147483648 is
// one too many for the signed type and gives kIntMax, yet fits the unsigned one; -3.7 gives -3
// and, unsigned, 0.
TEST(KeypadNumberTest, LongestLeadingDecimalNumberTruncatedAndSaturated)
{
    const ConversionCase kCases[] = {
        {"plain integer", "402", 402.0, 402, 402},
        {"formatted value", "100.000", 100.0, 100, 100},
        {"trailing point", "5.", 5.0, 5, 5},
        {"leading point", ".5", 0.5, 0, 0},
        {"point alone", ".", 0.0, 0, 0},
        {"empty", "", 0.0, 0, 0},
        {"second point cuts", "1.2.3", 1.2, 1, 1},
        {"leading zero", "05", 5.0, 5, 5},
        {"fraction truncated", "12.9", 12.9, 12, 12},
        {"negative truncated toward zero", "-3.7", -3.7, -3, 0},
        {"largest int", "2147483647", 2147483647.0, kIntMax, 2147483647u},
        {"one above the int range", "2147483648", 2147483648.0, kIntMax, 2147483648u},
        {"smallest int", "-2147483648", -2147483648.0, kIntMin, 0},
        {"below the int range", "-2147483649", -2147483649.0, kIntMin, 0},
        {"largest unsigned", "4294967295", 4294967295.0, kIntMax, kUIntMax},
        {"above the unsigned range", "4294967296", 4294967296.0, kIntMax, kUIntMax},
        {"beyond a double", kHugeDigits.c_str(), std::numeric_limits<double>::infinity(), kIntMax, kUIntMax},
        {"below a double's smallest", kTinyFraction.c_str(), 0.0, 0, 0},
    };
    for (const ConversionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const double value = KeypadEntryValue(QString::fromLatin1(c.entry));
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(TruncateToInt32(value), c.asInt);
        EXPECT_EQ(TruncateToUInt32(value), c.asUInt);
    }
    // NaN stands outside the table because EXPECT_DOUBLE_EQ fails on it. A plain cast of NaN to an
    // integer is undefined, so the conversions have to handle it themselves.
    EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
    EXPECT_EQ(TruncateToUInt32(std::nan("")), 0u);
}

}  // namespace
