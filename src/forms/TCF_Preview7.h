#pragma once

#include "ShowTracker.h"

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QAction;
class QSplitter;
class QToolButton;
class QWidget;
class Report;
class ReportFindBar;
class ReportOutlineView;
class ReportThumbnailView;
class ReportViewer;
class TNumEdit;

// The window in which a report is shown before or instead of printing: maximised, modal, with
// paging, zoom, a page box and print. Opening it generates the report once into the viewer.
class TCF_Preview7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Preview7(QWidget* parent = nullptr);
    ~TCF_Preview7() override;

    // Binds the report to the viewer and shows the window modally; returns when it closes.
    void Execute(Report* report);

    // Components under their design names (also their objectName).
    QToolButton* B_Sair;          // close the window
    QToolButton* B_Imprime;       // print the report (disabled while pages are being made)
    QToolButton* SpeedButton3;    // first page
    QToolButton* SpeedButton4;    // previous page
    QToolButton* SpeedButton5;    // next page
    QToolButton* SpeedButton6;    // last page
    TNumEdit* NumEdit1;           // the page box: entering it makes the pages; Enter goes to its page
    QComboBox* ZelvorComboBox1;   // the zoom list; each entry carries its zoom as item data
    ReportViewer* ppViewer1;      // the pages
    QLabel* L_Status;             // the viewer's status text
    QMenu* PopupMenu1;            // the window's menu: its shortcuts work from every control
    QAction* Imprime1;            // Ctrl+P: print
    QAction* Irparapgina1;        // Ctrl+G: to the page box
    QAction* Zoom1;               // Ctrl+Z: to the zoom list
    QAction* Sair1;               // Esc: close
    // The engine's panels and commands beside the pages.
    QToolButton* B_Salva;            // save the pages to a PDF file (disabled while pages are being made)
    QAction* Salva1;                 // Ctrl+S: save to a file
    QAction* Localizar1;             // Ctrl+F: the find bar
    QToolButton* B_Planilha;         // the report's rows into a spreadsheet file (reports that have one)
    QAction* Planilha1;              // Ctrl+E: the same
    QSplitter* PanelLateral;         // the outline over the thumbnails, left of the pages
    QSplitter* ViewerSplitter;       // the side panel beside the pages
    ReportOutlineView* ppOutline;    // groups and pages; a click shows the place
    ReportThumbnailView* ppThumbnails; // a small picture per page, following the page shown
    ReportFindBar* ppFindBar;        // text search in the pages

    // The item data of the zoom entries that are not a percentage.
    static constexpr int PageWidthZoom = 0;
    static constexpr int WholePageZoom = -1;

    bool executed() const { return Executed; }

    // Handlers, bound as the window is built.
    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int key, Qt::KeyboardModifiers shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void ZelvorComboBox1Change(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    void B_SalvaClick(QObject* Sender);
    void Salva1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void B_PlanilhaClick(QObject* Sender);
    void Planilha1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommandButtons(QWidget* toolBar, QHBoxLayout* bar);
    QWidget* buildPagingGroup(QWidget* toolBar);
    QWidget* buildZoomGroup(QWidget* toolBar);
    QWidget* buildStatusLine();
    void buildMenu();
    void bindHandlers();
    QWidget* buildViewerArea();
    void buildFileCommand(QWidget* toolBar, QHBoxLayout* bar);
    void buildFindCommand();
    void buildSpreadsheetCommand(QWidget* toolBar, QHBoxLayout* bar);
    // Widens the panel left of the pages until the outline's names fit, up to two fifths of the window.
    void fitSidePanel();

    bool Executed = false;
    ShowTracker m_showing;
};

// The preview window being shown.
extern TCF_Preview7* CF_Preview7;
