/*
 * Runs the modal keypad over a settings dialog and writes the typed number back; both overloads
 * share RunKeypad, which works in double, and differ only in the final truncation.
 */
#include "dialogs/KeypadEdit.h"

#include "dialogs/KeypadNumber.h"
#include "dialogs/NumPadDlg.h"

namespace {

// The entry's value after "Ввод"; false when the keypad was left with "Сброс".
bool RunKeypad(std::string_view title1251, double value, double& entered, ColourScheme scheme)
{
    CNumPadDlg keypad;
    keypad.SetColourScheme(scheme);
    keypad.SetTitle(title1251);
    keypad.SetValue(value);
    if (keypad.DoModal() != IDOK)
        return false;
    entered = KeypadEntryValue(keypad.m_strValue);
    return true;
}

}  // namespace

bool EditWithKeypad(std::string_view title1251, std::int32_t& value, ColourScheme scheme)
{
    double entered = 0.0;
    // A double holds every 32-bit integer exactly, so accepting the keypad untouched gives the
    // value back: 80 opens as "80.000" and returns as 80.
    if (!RunKeypad(title1251, static_cast<double>(value), entered, scheme))
        return false;
    value = TruncateToInt32(entered);
    return true;
}

bool EditWithKeypad(std::string_view title1251, std::uint32_t& value, ColourScheme scheme)
{
    double entered = 0.0;
    if (!RunKeypad(title1251, static_cast<double>(value), entered, scheme))
        return false;
    value = TruncateToUInt32(entered);
    return true;
}
