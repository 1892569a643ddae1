#pragma once
#include "platform/SharedFonts.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <cstdint>

// The GPS receiver's serial port number and speed, each typed on the keypad. The caller
// copies them in and, after IDOK, back out and restarts the link.
class CSetGPSDlg : public CMyDialog
{
    Q_OBJECT

public:
    // The value tiles, the commands their taps send.
    enum : int {
        IDC_PORT = 1025,
        IDC_SPEED = 1026,
    };

    explicit CSetGPSDlg(const SharedFonts& fonts);

    bool OnInitDialog() override;
    void OnCommand(int nID) override;
    // Shows "COMn:" and the speed on their tiles, repainted at once.
    void UpdateTiles();

    std::int32_t m_nPortNumber = 1;
    std::uint32_t m_dwPortSpeed = 4800;  // baud

    SharedFonts m_fonts;
    CMyStatic m_stTitle;
    CMyStatic m_stPort;
    CMyStatic m_stSpeed;
    CUniButton m_btnPort;
    CUniButton m_btnSpeed;
    CUniButton m_btnSave;
    CUniButton m_btnCancel;
};
