/*
 * Builds the keypad window and edits its entry as text. SetTitle and SetValue belong before the
 * dialog opens, since OnInitDialog draws what they stored. After that OnCommand sends digits,
 * point and backspace to their handlers, which change m_strValue and refresh the display, and
 * leaves other commands to the base dialog. While m_bReplace is 1, the next digit overwrites the
 * entry instead of extending it.
 */
#include "dialogs/NumPadDlg.h"

#include "dialogs/DialogControls.h"
#include "ui/AnsiText.h"

#include <cstdio>

namespace {

struct KeyRow
{
    const char16_t* caption;
    int nID;
    int x;
    int y;
    int nRadius;
    int nHeight;
    int nWidth;
};

// The calculator block with backspace beside the display and the two tall keys at the right.
using D = CNumPadDlg;

// Height stands before width in each row: the "0" key is 55 high and 185 wide, covering two
// 90-wide columns and the gap of 5 between them.
constexpr KeyRow kKeys[D::kKeyCount] = {
    {u"\u25C4", D::IDC_KEY_BACK, 300, 50, 7, 55, 90}, {u"7", D::IDC_KEY_7, 10, 115, 7, 55, 90},
    {u"8", D::IDC_KEY_8, 105, 115, 7, 55, 90},        {u"9", D::IDC_KEY_9, 200, 115, 7, 55, 90},
    {u"4", D::IDC_KEY_4, 10, 175, 7, 55, 90},         {u"5", D::IDC_KEY_5, 105, 175, 7, 55, 90},
    {u"6", D::IDC_KEY_6, 200, 175, 7, 55, 90},        {u"1", D::IDC_KEY_1, 10, 235, 7, 55, 90},
    {u"2", D::IDC_KEY_2, 105, 235, 7, 55, 90},        {u"3", D::IDC_KEY_3, 200, 235, 7, 55, 90},
    {u".", D::IDC_KEY_POINT, 200, 295, 7, 55, 90},    {u"0", D::IDC_KEY_0, 10, 295, 7, 55, 185},
    {u"Сброс", IDCANCEL, 300, 115, 10, 115, 90},      {u"Ввод", IDOK, 300, 235, 10, 115, 90},
};

constexpr int kKeyFontHeight = -26;
// The display's font is this much larger than the keys'.
constexpr int kDisplayGrowth = 14;

LogFont DisplayFont(const LogFont& key)
{
    // Heights are negative, so subtracting enlarges the font: -26 - 14 = -40.
    return MakeLogFont(key.lfFaceName, key.lfHeight - kDisplayGrowth, key.lfWeight, key.lfCharSet);
}

}  // namespace

// m_lfDisplay is computed from m_lfKey, so m_lfKey has to stay declared before it in the class.
CNumPadDlg::CNumPadDlg()
    : CMyDialog(IDD_MYDIALOG)
    , m_strValue(QStringLiteral("0"))
    , m_strTitle(QStringLiteral("Ввод"))
    , m_lfKey(MakeLogFont(u"Impact", kKeyFontHeight, 400))
    , m_lfDisplay(DisplayFont(m_lfKey))
{}

void CNumPadDlg::SetTitle(std::string_view title1251)
{
    m_strTitle = AnsiToQString(title1251);
}

void CNumPadDlg::SetValue(double value)
{
    char buffer[32] = {};
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    m_strValue = QString::fromLatin1(buffer);
}

bool CNumPadDlg::OnInitDialog()
{
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 403, 363);
    CenterWindow();
    MakeGreyLabel(m_stTitle, {10, 10, 383, 40}, LABEL_CENTER, m_lfKey, m_strTitle, this);
    MakeFramedDisplay(m_stDisplay, {10, 50, 290, 105}, m_lfDisplay, QStringLiteral("0"), this);
    ShowText(m_stDisplay, m_strValue);
    for (int i = 0; i < kKeyCount; ++i) {
        const KeyRow& k = kKeys[i];
        MakeTile(m_btnKeys[i], k.nID, k.x, k.y, k.nRadius, k.nHeight, k.nWidth, kTileFace, m_lfKey,
                 QString::fromUtf16(k.caption), this);
    }
    return true;
}

// The digit is the offset from IDC_KEY_0, which relies on the ten digit ids being consecutive:
// IDC_KEY_7 gives 7.
void CNumPadDlg::OnCommand(int nID)
{
    if (nID == IDC_KEY_BACK)
        OnBackspace();
    else if (nID == IDC_KEY_POINT)
        OnPoint();
    else if (nID >= IDC_KEY_0 && nID <= IDC_KEY_9)
        OnDigit(nID - IDC_KEY_0);
    else
        CMyDialog::OnCommand(nID);
}

void CNumPadDlg::OnDigit(int nDigit)
{
    const QChar digit(u'0' + nDigit);
    if (m_bReplace)
        m_strValue = digit;
    else
        m_strValue += digit;
    m_bReplace = 0;
    ShowText(m_stDisplay, m_strValue);
}

void CNumPadDlg::OnPoint()
{
    // A second point is accepted here and ends the number when KeypadEntryValue reads it.
    m_strValue += u'.';
    m_bReplace = 0;
    ShowText(m_stDisplay, m_strValue);
}

void CNumPadDlg::OnBackspace()
{
    // Deleting the last character leaves "0" rather than an empty entry, and the next digit
    // replaces that 0, so 5 shows as "5", not "05".
    if (m_strValue.size() == 1) {
        m_strValue = QStringLiteral("0");
        m_bReplace = 1;
    } else {
        m_strValue.chop(1);
    }
    ShowText(m_stDisplay, m_strValue);
}
