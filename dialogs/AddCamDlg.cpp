/*
 * Shows a title, a picture and two tiles, and stores nothing itself: the answer reaches the caller
 * as the result of DoModal. The controls come from a table when the dialog opens, while the
 * picture is painted on the dialog's own surface.
 */
#include "dialogs/AddCamDlg.h"

#include "dialogs/DialogControls.h"
#include "platform/DataFile.h"

#include <QImage>
#include <QPainter>

CAddCamDlg::CAddCamDlg(const SharedFonts& fonts)
    : CMyDialog(IDD_MYDIALOG)
    , m_fonts(fonts)
{}

bool CAddCamDlg::OnInitDialog()
{
    using D = CAddCamDlg;
    using F = SharedFonts;
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {10, 10, 330, 55}, LABEL_CENTER, &F::m_lfImpact24, "Новая камера"),
        Tile(&D::m_btnSave, IDOK, 10, 55, 10, 45, 150, &F::m_lfImpact24, "Сохранить"),
        Tile(&D::m_btnCancel, IDCANCEL, 170, 55, 10, 45, 150, &F::m_lfImpact24, "Отмена"),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 455, 320);
    CenterWindow();
    CreateControls(*this, m_fonts, kControls);
    // Read only once, after the tiles exist, so m_bCanSave must be set before DoModal.
    m_btnSave.setEnabled(m_bCanSave);
    return true;
}

void CAddCamDlg::paintEvent(QPaintEvent* event)
{
    CMyDialog::paintEvent(event);
    // The working directory's picture, else the installed one. A missing or undecodable file
    // gives a null image: nothing is drawn.
    const QImage picture(QString::fromStdString(DataFilePath("", kPictureFile)));
    if (picture.isNull())
        return;
    QPainter painter(this);
    // Child widgets paint over their parent, so the title and tiles stay on top of the picture.
    painter.drawImage(10, 10, SchemePicture(GetColourScheme(), picture));
}
