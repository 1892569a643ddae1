#include "ui/MyDialog.h"

#include "res/Resources.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

// Client sizes of the templates' dialog units in their 8-point font (6 x 13 base units).
constexpr QSize kDashboardClient(738, 333);
constexpr QSize kDialogClient(377, 223);
// 8 points at 96 dots per inch.
constexpr int kEightPointHeight = -11;

LogFont TemplateFont(int nIDTemplate)
{
    if (nIDTemplate == IDD_VERSTEL_DIALOG)
        return MakeLogFont(u"Microsoft Sans Serif", kEightPointHeight, 400);
    return MakeLogFont(u"MS Sans Serif", kEightPointHeight, 0, 0);
}

}  // namespace

CMyDialog::CMyDialog(int nIDTemplate, QWidget* pParent)
    : QDialog(pParent)
    , m_lfDialog(TemplateFont(nIDTemplate))
{
    if (nIDTemplate == IDD_VERSTEL_DIALOG) {
        setWindowFlags(Qt::Window);
        setWindowTitle(QStringLiteral("Verstel"));
        resize(kDashboardClient);
    } else {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        resize(kDialogClient);
    }
    const QImage tile = LoadBitmapResource(IDB_BACKGROUND);
    if (!tile.isNull())
        m_brush = QBrush(QPixmap::fromImage(tile));
    // paintEvent covers all it is asked to paint with the pattern: Qt need not fill it first.
    setAttribute(Qt::WA_OpaquePaintEvent, m_brush.style() != Qt::NoBrush);
}

CMyDialog::~CMyDialog() = default;

int CMyDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

bool CMyDialog::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    return true;
}

void CMyDialog::OnCommand(int nID)
{
    if (nID == IDOK)
        OnOK();
    else if (nID == IDCANCEL)
        OnCancel();
}

void CMyDialog::OnOK()
{
    EndDialog(IDOK);
}

void CMyDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CMyDialog::OnClose()
{
    OnCancel();
}

void CMyDialog::EndDialog(int nResult)
{
    done(nResult);
}

void CMyDialog::SetColourScheme(ColourScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    for (CUniButton* tile : findChildren<CUniButton*>(Qt::FindDirectChildrenOnly))
        tile->SetColourScheme(scheme);
    for (CMyStatic* label : findChildren<CMyStatic*>(Qt::FindDirectChildrenOnly))
        label->SetColourScheme(scheme);
    update();
}

void CMyDialog::MoveWindow(int x, int y, int nWidth, int nHeight)
{
    setGeometry(x, y, nWidth, nHeight);
}

void CMyDialog::CenterWindow()
{
    const QScreen* s = screen();
    if (!s)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void CMyDialog::paintEvent(QPaintEvent* event)
{
    if (m_brush.style() == Qt::NoBrush) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    Background& background = m_backgrounds[SchemeIndex(m_scheme)];
    if (background.brush != m_brush) {
        background.brush = m_brush;
        background.schemeBrush = m_scheme == ColourScheme::Day
            ? m_brush
            : QBrush(QPixmap::fromImage(SchemePattern(m_scheme, m_brush.textureImage())));
        background.picture = QImage();
    }
    // Only what is to be painted, in bands of a few rows: Qt's raster engine hands a fill
    // through a shaped clip of about 96 rows or more to its thread pool (same pixels either way).
    // A scaled window is filled in one piece, as scaling samples across the band edges.
    if (painter.deviceTransform().type() > QTransform::TxTranslate) {
        painter.fillRect(rect(), background.schemeBrush);
        return;
    }
    // Copied from the background filled once for the window's size: a plain copy per piece
    // instead of a pattern fill.
    if (background.picture.size() != size()) {
        background.picture = QImage(size(), QImage::Format_RGB32);
        QPainter fill(&background.picture);
        fill.fillRect(background.picture.rect(), background.schemeBrush);
    }
    constexpr int kBand = 48;
    for (const QRect& r : event->region()) {
        for (int y = r.top(); y <= r.bottom(); y += kBand) {
            const QRect band(r.left(), y, r.width(), std::min(kBand, r.bottom() + 1 - y));
            painter.drawImage(band.topLeft(), background.picture, band);
        }
    }
}

void CMyDialog::closeEvent(QCloseEvent* event)
{
    if (!isVisible()) {
        event->accept();
        return;
    }
    QPointer<CMyDialog> self(this);
    OnClose();
    // A dialog that ended went invisible; one that did not stays open.
    if (self && isVisible())
        event->ignore();
    else
        event->accept();
}

void CMyDialog::accept()
{
    OnOK();
}

void CMyDialog::reject()
{
    OnCancel();
}

const LogFont* ParentLogFont(const QWidget* pParent)
{
    if (const auto* dialog = qobject_cast<const CMyDialog*>(pParent))
        return &dialog->DialogFont();
    return nullptr;
}
