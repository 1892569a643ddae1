/*
 * Runs the GPS settings dialog modally and works it with taps. Port and speed are put into
 * m_nPortNumber and m_dwPortSpeed before RunModal, since the two tiles take their captions from
 * them; the lambda then acts while the dialog is open. TypeOnKeypad opens the keypad behind a tile
 * and reports the title and prefill it saw, and an accepted number must reach both caption and
 * member. Each lambda ends with save or cancel, which closes the dialog and yields IDOK or
 * IDCANCEL.
 */
#include "DialogTestSupport.h"

#include "dialogs/SetGPSDlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace dlgtest;

namespace {

TEST(SetGPSDlgTest, TilesReadTheGivenPortAndSpeed)
{
    struct Opened
    {
        std::int32_t port;
        std::uint32_t speed;
        const char* portText;
        const char* speedText;
    };
    // The last speed is the largest unsigned 32-bit value; formatted as signed it would show -1.
    // Port 0 is an ordinary port here.
    const Opened kCases[] = {
        {3, 9600, "COM3:", "9600"},
        {0, 4800, "COM0:", "4800"},
        {1, 4294967295u, "COM1:", "4294967295"},
    };
    for (const Opened& c : kCases) {
        SCOPED_TRACE(c.portText);
        CSetGPSDlg dlg(MakeSharedFonts());
        dlg.m_nPortNumber = c.port;
        dlg.m_dwPortSpeed = c.speed;
        const int result = RunModal<CSetGPSDlg>(dlg, [&](CSetGPSDlg& d) {
            EXPECT_EQ(Caption(d.m_btnPort), QString::fromUtf8(c.portText));
            EXPECT_EQ(Caption(d.m_btnSpeed), QString::fromUtf8(c.speedText));
            Tap(d.m_btnCancel);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

// One keypad visit: the tile opened, the keys typed and the key that ends it, then what the keypad
// shows on opening and what must be left after saving.
struct EditCase
{
    const char* name;
    bool portTile;
    std::string taps;
    int endKey;
    const char* title;
    const char* prefill;
    std::int32_t port;
    std::uint32_t speed;
    const char* portText;
    const char* speedText;
};

TEST(SetGPSDlgTest, KeypadEditsPortAndSpeed)
{
    // 3000000000 lies above the signed limit 2147483647 and must come through whole, while
    // 99999999999 doesn't fit 32 bits and stops at 4294967295 instead of wrapping.
    const EditCase kCases[] = {
        {"port 5", true, "5", IDOK, "Номер COM-порта", "3.000", 5, 9600, "COM5:", "9600"},
        {"port 0 accepted", true, "0", IDOK, "Номер COM-порта", "3.000", 0, 9600, "COM0:", "9600"},
        {"speed 19200", false, "19200", IDOK, "Скорость COM-порта", "9600.000", 3, 19200, "COM3:", "19200"},
        {"speed above the signed range", false, "3000000000", IDOK, "Скорость COM-порта", "9600.000", 3,
         3000000000u, "COM3:", "3000000000"},
        {"speed saturates", false, "99999999999", IDOK, "Скорость COM-порта", "9600.000", 3, 4294967295u,
         "COM3:", "4294967295"},
        {"reset key keeps the port", true, "7", IDCANCEL, "Номер COM-порта", "3.000", 3, 9600,
         "COM3:", "9600"},
        {"reset key keeps the speed", false, "1", IDCANCEL, "Скорость COM-порта", "9600.000", 3, 9600,
         "COM3:", "9600"},
    };
    for (const EditCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CSetGPSDlg dlg(MakeSharedFonts());
        dlg.m_nPortNumber = 3;
        dlg.m_dwPortSpeed = 9600;
        const int result = RunModal<CSetGPSDlg>(dlg, [&](CSetGPSDlg& d) {
            // The first key replaces the prefill rather than adding to it: 5 typed over 3.000
            // gives 5.
            const KeypadSeen seen = TypeOnKeypad(c.portTile ? d.m_btnPort : d.m_btnSpeed, c.taps, c.endKey);
            EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
            EXPECT_EQ(seen.display, QString::fromUtf8(c.prefill));
            EXPECT_EQ(Caption(d.m_btnPort), QString::fromUtf8(c.portText));
            EXPECT_EQ(Caption(d.m_btnSpeed), QString::fromUtf8(c.speedText));
            Tap(d.m_btnSave);
        });
        // The dialog is saved even when the keypad was left by IDCANCEL, so the members must then
        // still hold 3 and 9600.
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_nPortNumber, c.port);
        EXPECT_EQ(dlg.m_dwPortSpeed, c.speed);
    }
}

TEST(SetGPSDlgTest, CancelAfterEditsReturnsTwo)
{
    CSetGPSDlg dlg(MakeSharedFonts());
    const int result = RunModal<CSetGPSDlg>(dlg, [&](CSetGPSDlg& d) {
        TypeOnKeypad(d.m_btnPort, "4");
        EXPECT_EQ(Caption(d.m_btnPort), QStringLiteral("COM4:"));
        Tap(d.m_btnCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST(SetGPSDlgTest, WindowAndControlsWhereTheyBelong)
{
    CSetGPSDlg dlg(MakeSharedFonts());
    EXPECT_EQ(dlg.m_nPortNumber, 1);
    EXPECT_EQ(dlg.m_dwPortSpeed, 4800u);
    RunModal<CSetGPSDlg>(dlg, [&](CSetGPSDlg& d) {
        EXPECT_EQ(d.size(), QSize(300, 250));
        EXPECT_EQ(d.m_stTitle.GetWindowText(), QStringLiteral("Настройка GPS"));
        EXPECT_EQ(d.m_stPort.GetWindowText(), QStringLiteral("Порт"));
        EXPECT_EQ(d.m_stSpeed.GetWindowText(), QStringLiteral("Скорость"));
        // The label is centred on its tile: 138 + 12 and 120 + 30 both give 150.
        EXPECT_EQ(d.m_stSpeed.geometry(), QRect(15, 138, 105, 24));
        EXPECT_EQ(d.m_btnPort.geometry(), QRect(120, 50, 160, 60));
        EXPECT_EQ(d.m_btnSpeed.geometry(), QRect(120, 120, 160, 60));
        EXPECT_EQ(d.m_btnSave.geometry(), QRect(25, 190, 120, 45));
        EXPECT_EQ(d.m_btnCancel.geometry(), QRect(155, 190, 120, 45));
        EXPECT_EQ(Caption(d.m_btnPort), QStringLiteral("COM1:"));
        EXPECT_EQ(Caption(d.m_btnSpeed), QStringLiteral("4800"));
        Tap(d.m_btnCancel);
    });
}

}  // namespace
