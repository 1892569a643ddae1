#pragma once
#include "platform/LogFont.h"
#include "ui/ColourScheme.h"

#include <QBrush>
#include <QImage>
#include <QDialog>
#include <QIcon>

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Dialog templates: the dashboard's window and every other dialog.
constexpr int IDD_VERSTEL_DIALOG = 102;
constexpr int IDD_MYDIALOG = 103;

// The base of every window of the program. It paints the dark background tiled from
// bitmap 129 (repeating every 6 x 8 pixels from the client origin, also under children
// that paint no background of their own), shows m_hIcon, and routes every tile's click
// to OnCommand. Template 102 is a normal top-level window with the caption "Verstel";
// 103 is a frameless dialog that sets its own size in OnInitDialog.
//
// The window and its controls are drawn in the day's colours or the night's
// (SetColourScheme); the background of each is made when first painted and kept.
//
// Use: construct, fill public members, DoModal(), read the result. Controls are created
// in the derived class's OnInitDialog, which first calls CMyDialog::OnInitDialog.
class CMyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CMyDialog(int nIDTemplate, QWidget* pParent = nullptr);
    ~CMyDialog() override;

    // Runs OnInitDialog, shows the dialog and runs a nested event loop (posted events and
    // timers keep flowing) until EndDialog; returns its result, IDOK or IDCANCEL.
    int DoModal();

    // Called once by DoModal before the window is shown; sets the window icon. Derived
    // dialogs create their controls here after calling the base.
    virtual bool OnInitDialog();

    // Every tile's click arrives here with the tile's ID: IDOK runs OnOK, IDCANCEL runs
    // OnCancel, other IDs are for the derived dialog.
    virtual void OnCommand(int nID);
    // End the dialog with IDOK and IDCANCEL respectively.
    virtual void OnOK();
    virtual void OnCancel();
    // The close box or Alt+F4; runs OnCancel unless overridden. The Escape key runs OnCancel.
    virtual void OnClose();

    // Ends the modal loop: DoModal returns nResult.
    void EndDialog(int nResult);

    // Places the window with a client area of nWidth x nHeight at (x, y).
    void MoveWindow(int x, int y, int nWidth, int nHeight);
    // Centres the window on the available area of its screen.
    void CenterWindow();

    // The icon shown while the window is dragged or minimised.
    QIcon OnQueryDragIcon() const { return m_hIcon; }

    // The colours of the window and of every tile and label on it, repainted with the next
    // paint. Controls created later take it from the window.
    void SetColourScheme(ColourScheme scheme);
    ColourScheme GetColourScheme() const { return m_scheme; }

    // The template's font: what "the parent's font" is for controls created without one.
    const LogFont& DialogFont() const { return m_lfDialog; }

    // The window icon; null unless the derived class loads one before OnInitDialog.
    QIcon m_hIcon;
    // The tiled background; Qt::NoBrush if bitmap 129 could not be loaded.
    QBrush m_brush;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void accept() override;
    void reject() override;

private:
    LogFont m_lfDialog;
    ColourScheme m_scheme = ColourScheme::Day;
    // For each scheme, the pattern of m_brush in its colours filled over the whole window: made
    // by the first paint in the scheme at each size and brush, then copied from.
    struct Background
    {
        QImage picture;
        QBrush brush;        // m_brush it was made from
        QBrush schemeBrush;  // m_brush in the scheme's colours
    };
    Background m_backgrounds[kColourSchemes];
};

// The font of a control's parent: the template font when the parent is a CMyDialog,
// otherwise null (the parent has no font and the control takes its fallback).
const LogFont* ParentLogFont(const QWidget* pParent);
