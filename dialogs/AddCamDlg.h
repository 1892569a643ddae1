#pragma once
#include "platform/SharedFonts.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

// "Новая камера": a title, the picture Image00151.png (of the working directory, else the
// installed one) and two buttons that only close it. It collects and stores nothing.
class CAddCamDlg : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr const char* kPictureFile = "Image00151.png";

    explicit CAddCamDlg(const SharedFonts& fonts);

    bool OnInitDialog() override;

    SharedFonts m_fonts;
    CUniButton m_btnCancel;
    CUniButton m_btnSave;
    CMyStatic m_stTitle;

protected:
    // Reads the picture anew on every paint, so a replaced file shows at the next one.
    void paintEvent(QPaintEvent* event) override;
};
