#pragma once
#include "platform/LogFont.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <QString>

#include <string_view>

// Command IDs of the keypad's own keys; "Ввод" and "Сброс" are IDOK and IDCANCEL.
constexpr int IDC_KEY_BACK = 1025;
constexpr int IDC_KEY_POINT = 1026;
constexpr int IDC_KEY_0 = 1027;   // 1028 to 1036 are "1" to "9"
constexpr int IDC_KEY_9 = 1036;

// The on-screen keypad: edits one line of digits and points in a large display and ends
// with IDOK ("Ввод") or IDCANCEL ("Сброс"). It knows nothing of ranges or units.
class CNumPadDlg : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr int kKeyCount = 14;

    CNumPadDlg();

    // The title from an 8-bit Windows-1251 text.
    void SetTitle(std::string_view title1251);
    // The entry becomes the value with three decimals; the first digit still replaces it.
    void SetValue(double value);

    bool OnInitDialog() override;
    void OnCommand(int nID) override;

    int m_bReplace = 1;
    QString m_strValue;
    QString m_strTitle;
    CMyStatic m_stTitle;
    CMyStatic m_stDisplay;
    CUniButton m_btnKeys[kKeyCount];
    LogFont m_lfKey;
    LogFont m_lfDisplay;

private:
    void OnDigit(int nDigit);
    void OnPoint();
    void OnBackspace();
};
