#pragma once
#include "platform/SharedFonts.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

// "Новая камера": a title, the picture Image00151.png (of the working directory, else the
// installed one) and two buttons: "Сохранить" ends it with IDOK, "Отмена" with IDCANCEL. The
// caller keeps the camera; without a fix to keep, it shows "Сохранить" disabled.
class CAddCamDlg : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr const char* kPictureFile = "Image00151.png";

    explicit CAddCamDlg(const SharedFonts& fonts);

    bool OnInitDialog() override;

    // Set before DoModal: false shows "Сохранить" disabled.
    bool m_bCanSave = true;
    SharedFonts m_fonts;
    CUniButton m_btnCancel;
    CUniButton m_btnSave;
    CMyStatic m_stTitle;

protected:
    // Reads the picture anew on every paint, so a replaced file shows at the next one.
    void paintEvent(QPaintEvent* event) override;
};
