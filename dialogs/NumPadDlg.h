#pragma once
#include "platform/LogFont.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <QString>

#include <string_view>

// The on-screen keypad: edits one line of digits and points in a large display and ends
// with IDOK ("Ввод") or IDCANCEL ("Сброс"). It knows nothing of ranges or units.
class CNumPadDlg : public CMyDialog
{
    Q_OBJECT

public:
    // The keypad's own keys, the commands their taps send; "Ввод" and "Сброс" are IDOK and
    // IDCANCEL. The digit d sends IDC_KEY_0 + d.
    enum : int {
        IDC_KEY_BACK = 1025,
        IDC_KEY_POINT = 1026,
        IDC_KEY_0 = 1027,
        IDC_KEY_1,
        IDC_KEY_2,
        IDC_KEY_3,
        IDC_KEY_4,
        IDC_KEY_5,
        IDC_KEY_6,
        IDC_KEY_7,
        IDC_KEY_8,
        IDC_KEY_9,
    };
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
