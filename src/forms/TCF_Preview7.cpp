/*
 * Builds a maximised modal window that shows a report's pages, with an outline, thumbnails and a
 * find bar around them, and turns its buttons, menu actions and keys into calls on one shared
 * ReportViewer. Execute binds the report and shows the window; showing it gives the page box the
 * focus, and that first entry starts the pages. From then on the viewer's signals drive the page
 * number, the status text and which commands are enabled. The page box keeps the keyboard, so an
 * event filter on it does the scrolling and paging. The constructor's build steps depend on one
 * another and have to keep their order.
 */
#include "TCF_Preview7.h"

#include "ApplicationErrors.h"
#include "GuardedConnect.h"
#include "Interaction.h"
#include "ReportFindBar.h"
#include "ReportOutlineView.h"
#include "ReportThumbnailView.h"
#include "ReportViewer.h"
#include "TNumEdit.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// Does not own the window: TCF_Print_Form7::Preview points it at the window it creates and sets it
// back to null when Execute ends.
TCF_Preview7* CF_Preview7 = nullptr;

namespace {

// Makes one of the large command buttons. Without a focus policy a click leaves the focus in the
// page box, so its exit handler does not run and a number still being typed is not acted on.
QToolButton* bigButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setFixedSize(65, 50);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("color: navy"));
    return b;
}

// Makes one of the small paging buttons. The picture comes from the parent's style, so it follows
// the platform's look, and the caption is only a tool tip.
QToolButton* pageButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setFixedSize(25, 25);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Builds a sunken panel with a caption above an empty row. The panel is returned for the tool bar,
// while the row comes back through the reference parameter; the row has no layout yet, so the
// caller must give it one and fill it.
QWidget* group(QWidget* parent, const QString& name, const QString& labelName, const QString& caption, QWidget*& row)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 0, 4, 0); // caption and row within the design height
    layout->setSpacing(1);
    auto* label = new QLabel(caption, panel);
    label->setObjectName(labelName);
    label->setStyleSheet(QStringLiteral("color: navy"));
    layout->addWidget(label);
    row = new QWidget(panel);
    layout->addWidget(row);
    return panel;
}

} // namespace

// Creates the parts in order of need. The tool bar comes first, then the viewer, which the side
// panels and the find bar take in their constructors. The menu and the extra commands follow,
// because they place themselves relative to items that already exist.
TCF_Preview7::TCF_Preview7(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    resize(941, 658);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // Holds the 50-pixel buttons with the bar's margins of 2 above and below: 2 + 50 + 2 = 54,
    // within 55.
    toolBar->setFixedHeight(55);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    buildCommandButtons(toolBar, bar);
    buildFileCommand(toolBar, bar);
    bar->addWidget(buildPagingGroup(toolBar));
    bar->addWidget(buildZoomGroup(toolBar));
    bar->addStretch();

    // Has to exist before buildViewerArea, which hands it to the outline, the thumbnails and the
    // find bar, and before bindHandlers connects its signals.
    ppViewer1 = new ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    // The tool bar's bottom edge line.
    auto* edge = new QFrame(this);
    edge->setObjectName(QStringLiteral("ToolBar1Edge"));
    edge->setFrameShape(QFrame::HLine);
    edge->setFrameShadow(QFrame::Sunken);
    layout->addWidget(edge);
    // The stretch factor of 1 gives the viewer area all the spare height; the tool bar and the
    // status line have fixed heights.
    layout->addWidget(buildViewerArea(), 1);
    layout->addWidget(buildStatusLine());

    // PopupMenu1 and its separator N3 must exist before the find and spreadsheet commands, which
    // insert their actions in front of N3. bindHandlers also needs the outline made in
    // buildViewerArea.
    buildMenu();
    buildFindCommand();
    buildSpreadsheetCommand(toolBar, bar);
    bindHandlers();
}

// Adds the first two buttons and a gap of 8 pixels. Save and spreadsheet are later inserted
// straight after Imprime, which pushes the gap to the right, so the bar reads Sair, Imprime,
// Salvar, Planilha, gap.
void TCF_Preview7::buildCommandButtons(QWidget* toolBar, QHBoxLayout* bar)
{
    B_Sair = bigButton(toolBar, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Imprime = bigButton(toolBar, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addSpacing(8);
}

// Lays the page box between the two backward and the two forward buttons. Four buttons of 25, a
// box of 34, four gaps of 1 and side margins of 4 come to 146 pixels, which fits the fixed width
// of 155 with room for the frame.
QWidget* TCF_Preview7::buildPagingGroup(QWidget* toolBar)
{
    QWidget* pagingRow = nullptr;
    QWidget* paging = group(toolBar, QStringLiteral("Panel2"), QStringLiteral("Label2"), QStringLiteral("Paginação"), pagingRow);
    auto* pagingLayout = new QHBoxLayout(pagingRow);
    pagingLayout->setContentsMargins(0, 0, 0, 0);
    pagingLayout->setSpacing(1);
    SpeedButton3 = pageButton(pagingRow, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = pageButton(pagingRow, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward);
    NumEdit1 = new TNumEdit(pagingRow);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setFixedSize(34, 24);
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    // Page numbers are whole, so the box shows no decimals. It starts at 1 and afterwards follows
    // the viewer through ppViewer1PageChange.
    NumEdit1->setDecimals(0);
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    QFont bold = NumEdit1->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    NumEdit1->setFont(bold);
    SpeedButton5 = pageButton(pagingRow, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = pageButton(pagingRow, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4), static_cast<QWidget*>(NumEdit1),
                       static_cast<QWidget*>(SpeedButton5), static_cast<QWidget*>(SpeedButton6)})
        pagingLayout->addWidget(w);
    paging->setFixedSize(155, 49);
    return paging;
}

// Builds the zoom list. Its entries are told apart by their item data, not by their captions, so a
// caption can be reworded without touching ZelvorComboBox1Change.
QWidget* TCF_Preview7::buildZoomGroup(QWidget* toolBar)
{
    QWidget* zoomRow = nullptr;
    QWidget* zoom = group(toolBar, QStringLiteral("Panel3"), QStringLiteral("Label3"), QStringLiteral("Zoom"), zoomRow);
    auto* zoomLayout = new QHBoxLayout(zoomRow);
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    ZelvorComboBox1 = new QComboBox(zoomRow);
    ZelvorComboBox1->setObjectName(QStringLiteral("ZelvorComboBox1"));
    // At least the design's 124 pixels, and wide enough for the longest entry in the font in use.
    ZelvorComboBox1->setMinimumWidth(124);
    ZelvorComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ZelvorComboBox1->setToolTip(QStringLiteral("Zoom"));
    // Each entry carries its zoom: a percentage, or 0 and -1 for page width and whole page.
    const std::pair<const char*, int> entries[] = {
        {"Largura da Página", PageWidthZoom}, {"Página Inteira", WholePageZoom}, {"Tamanho Normal", 100},
        {"10%", 10}, {"25%", 25}, {"50%", 50}, {"75%", 75}, {"100%", 100}, {"150%", 150}};
    // The order matters for the first entry: FormShow selects index 0 and expects page width
    // there. The captions hold accented letters, hence the conversion from UTF-8.
    for (const auto& entry : entries)
        ZelvorComboBox1->addItem(QString::fromUtf8(entry.first), entry.second);
    zoomLayout->addWidget(ZelvorComboBox1);
    return zoom;
}

QWidget* TCF_Preview7::buildStatusLine()
{
    auto* statusPanel = new QFrame(this);
    statusPanel->setObjectName(QStringLiteral("Panel1"));
    statusPanel->setFixedHeight(15);
    // The dots stand until the viewer first reports a status.
    L_Status = new QLabel(QStringLiteral("..."), statusPanel);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setStyleSheet(QStringLiteral("font-weight: bold; color: black"));
    auto* statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(11, 0, 0, 0);
    statusLayout->addWidget(L_Status);
    return statusPanel;
}

void TCF_Preview7::buildMenu()
{
    // The popup menu belongs to the window: its shortcuts work from every control.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const QString& name, const QString& caption, const QKeySequence& key) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the window as well as to the menu puts it in the window's
        // actions(), the list eventFilter searches to decide which keys the page box must give up.
        addAction(a);
        return a;
    };
    Imprime1 = item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // This name is used in code: buildFindCommand and buildSpreadsheetCommand look the separator
    // up by it to place their actions above Sair. If it were not found, insertAction would append
    // them at the end of the menu.
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    // With Escape as this action's shortcut, the key takes the same path as the Sair button and
    // ends in close(), so closeEvent stops any production still running.
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the window's own coordinates, while popup expects screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

// Connects the controls to their handlers, most of them through guardedConnect, because handlers
// such as NumEdit1Exit can throw. The save, find and spreadsheet commands are connected where they
// are built.
void TCF_Preview7::bindHandlers()
{
    guardedConnect(NumEdit1, &TNumEdit::entered, this, [this] { NumEdit1Enter(NumEdit1); });
    guardedConnect(NumEdit1, &TNumEdit::exited, this, [this] { NumEdit1Exit(NumEdit1); });
    guardedConnect(ppViewer1, &ReportViewer::pageChanged, this, [this] { ppViewer1PageChange(ppViewer1); });
    guardedConnect(ppViewer1, &ReportViewer::statusChanged, this, [this] { ppViewer1StatusChange(ppViewer1); });
    guardedConnect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    guardedConnect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    guardedConnect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
    guardedConnect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(SpeedButton6); });
    // The activated signal comes only from a choice by the user, even when the same entry is
    // picked again. Setting the index in code, as FormShow does, does not emit it.
    guardedConnect(ZelvorComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { ZelvorComboBox1Change(ZelvorComboBox1); });
    guardedConnect(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(B_Imprime); });
    guardedConnect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });
    guardedConnect(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    guardedConnect(Irparapgina1, &QAction::triggered, this, [this] { Irparapgina1Click(Irparapgina1); });
    guardedConnect(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(Zoom1); });
    guardedConnect(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });
    // A report that failed half-way (the connection lost in a code-list query) is not left on
    // screen as if it were whole: the window closes, then the error box tells why.
    connect(ppViewer1, &ReportViewer::productionFailed, this, &QWidget::close);
    // Printing runs the report again: not while the screen pages are still being made.
    connect(ppViewer1, &ReportViewer::generatingChanged, this, [this](bool generating) {
        // The button and the action are switched together, so the menu entry is greyed out and its
        // shortcut is dead for as long as the button is.
        B_Imprime->setEnabled(!generating);
        Imprime1->setEnabled(!generating);
    });
    // Without this filter the page box would keep its keys to itself: eventFilter is what turns
    // them into scrolling and paging and lets the window's shortcuts go first.
    NumEdit1->installEventFilter(this);
    connect(ppOutline, &ReportOutlineView::idealWidthChanged, this, &TCF_Preview7::fitSidePanel);
}

// Builds the splitters. Both side panels and the find bar work on the same viewer, which is how a
// page change in one place can show in the others.
QWidget* TCF_Preview7::buildViewerArea()
{
    // The outline over the thumbnails on the left, the pages on the right, the find bar below.
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ViewerArea"));
    auto* split = new QSplitter(Qt::Horizontal, area);
    split->setObjectName(QStringLiteral("ViewerSplitter"));
    ViewerSplitter = split;
    PanelLateral = new QSplitter(Qt::Vertical, split);
    PanelLateral->setObjectName(QStringLiteral("PanelLateral"));
    ppOutline = new ReportOutlineView(ppViewer1, PanelLateral);
    ppOutline->setObjectName(QStringLiteral("ppOutline"));
    ppOutline->setFocusPolicy(Qt::NoFocus); // the page box keeps the keyboard
    ppThumbnails = new ReportThumbnailView(ppViewer1, PanelLateral);
    ppThumbnails->setObjectName(QStringLiteral("ppThumbnails"));
    ppThumbnails->setFocusPolicy(Qt::NoFocus);
    PanelLateral->addWidget(ppOutline);
    PanelLateral->addWidget(ppThumbnails);
    split->addWidget(PanelLateral);
    // The viewer was created as a child of the window; adding it here makes the splitter its
    // parent.
    split->addWidget(ppViewer1);
    // When the window grows, the extra width goes to the pages and the side panel keeps its own.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The starting widths add up to the window's design width: 200 + 741 = 941. fitSidePanel may
    // widen the left part later.
    split->setSizes({200, 741});
    ppFindBar = new ReportFindBar(ppViewer1, area);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(split, 1);
    layout->addWidget(ppFindBar);
    return area;
}

// Needs B_Imprime to be in the bar already, since its position is looked up there.
void TCF_Preview7::buildFileCommand(QWidget* toolBar, QHBoxLayout* bar)
{
    B_Salva = bigButton(toolBar, QStringLiteral("B_Salva"), QStringLiteral("Sal&var"), QStringLiteral("Salvar o relatório em arquivo PDF"));
    bar->insertWidget(bar->indexOf(B_Imprime) + 1, B_Salva);
}

// Runs after buildFileCommand, whose B_Salva gives the button's position, and after
// buildFindCommand, so that the menu entry lands below Localizar. Execute decides for each report
// whether the command is enabled.
void TCF_Preview7::buildSpreadsheetCommand(QWidget* toolBar, QHBoxLayout* bar)
{
    B_Planilha = bigButton(toolBar, QStringLiteral("B_Planilha"), QStringLiteral("&Planilha"), QStringLiteral("Exportar planilha"));
    bar->insertWidget(bar->indexOf(B_Salva) + 1, B_Planilha);
    Planilha1 = new QAction(QStringLiteral("Exportar planilha ..."), this);
    Planilha1->setObjectName(QStringLiteral("Planilha1"));
    Planilha1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    Planilha1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->insertAction(findChild<QAction*>(QStringLiteral("N3")), Planilha1);
    addAction(Planilha1);
    guardedConnect(B_Planilha, &QToolButton::clicked, this, [this] { B_PlanilhaClick(B_Planilha); });
    guardedConnect(Planilha1, &QAction::triggered, this, [this] { Planilha1Click(Planilha1); });
}

// Adds the save and find commands to the finished menu. Each action goes directly in front of N3,
// so they appear in the order of the calls: Salvar, then Localizar.
void TCF_Preview7::buildFindCommand()
{
    auto item = [this](const QString& name, const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        PopupMenu1->insertAction(findChild<QAction*>(QStringLiteral("N3")), a);
        addAction(a);
        return a;
    };
    Salva1 = item(QStringLiteral("Salva1"), QStringLiteral("Salvar em arquivo ..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    Localizar1 = item(QStringLiteral("Localizar1"), QStringLiteral("Localizar ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    guardedConnect(B_Salva, &QToolButton::clicked, this, [this] { B_SalvaClick(B_Salva); });
    guardedConnect(Salva1, &QAction::triggered, this, [this] { Salva1Click(Salva1); });
    guardedConnect(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
    // Saving writes the pages made: not while they are still being made.
    connect(ppViewer1, &ReportViewer::generatingChanged, this, [this](bool generating) {
        // As with printing, both the button and the action are switched, so neither the mouse nor
        // the shortcut can start a save too early.
        B_Salva->setEnabled(!generating);
        Salva1->setEnabled(!generating);
    });
}

TCF_Preview7::~TCF_Preview7()
{
    // Children are destroyed after this window's own parts: the page box losing its focus then
    // must not run the exit handler on a window half gone.
    NumEdit1->blockSignals(true);
    // Tells the viewer to stop in case the window is destroyed without having passed through
    // closeEvent.
    ppViewer1->cancel();
}

// Runs one report from start to finish. The report must be bound first, because hasSpreadsheet is
// asked of the viewer right after. The pages are not made here but when the shown window gives the
// page box the focus.
void TCF_Preview7::Execute(Report* report)
{
    ppViewer1->setReport(report);
    // A report without a spreadsheet does not offer one.
    B_Planilha->setEnabled(ppViewer1->hasSpreadsheet());
    Planilha1->setEnabled(ppViewer1->hasSpreadsheet());
    // Adds the maximised flag to whatever state the window already has instead of replacing it.
    setWindowState(windowState() | Qt::WindowMaximized);
    Interaction::current().runModal(this);
}

// Starts the report on a real showing only. FormShow has to run before the page box takes the
// focus: it clears Executed, and with the flag still set from an earlier showing NumEdit1Enter
// would return without making any pages.
void TCF_Preview7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focused control shows its frame from the start, not only after a Tab: the preview is
    // worked from the keyboard (showing clears the window's mark).
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (!m_showing.startsShowing(event))
        return; // a minimised window restored: the report is already there
    ApplicationErrors::guard([this] { FormShow(this); });
    // The page box is the first control to take the focus; its entry generates the report.
    NumEdit1->setFocus();
}

void TCF_Preview7::hideEvent(QHideEvent* event)
{
    // m_showing is told of hiding as well as showing, so that it can tell a new showing from a
    // restored window.
    m_showing.hidden(event);
    QDialog::hideEvent(event);
}

// Reached from the Sair button, Escape, the title bar and a failed production alike, which makes
// it the common place to stop the viewer.
void TCF_Preview7::closeEvent(QCloseEvent* event)
{
    // Closing while pages are still being made stops the production after the current page.
    ppViewer1->cancel();
    QDialog::closeEvent(event);
}

// Watches the page box for two kinds of event. ShortcutOverride decides who gets a key, the box or
// the window; KeyPress lets the same key also move the pages.
bool TCF_Preview7::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        // The window's shortcuts come before the page box's own keys (Ctrl+Z is the edit's
        // undo): left unaccepted here, the key goes to the window's command.
        auto* key = static_cast<QKeyEvent*>(event);
        // Modifiers and key are joined into one value in the form a QKeySequence holds. Ctrl+Z
        // thus equals the shortcut of Zoom1, and returning true keeps the edit from claiming the
        // key for its undo.
        const QKeySequence pressed(int(key->modifiers()) | key->key());
        for (const QAction* action : actions()) {
            // A disabled action does not hold back its key: while pages are being made, Ctrl+S
            // stays with the page box.
            if (action->isEnabled() && action->shortcut() == pressed)
                return true;
        }
    }
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt does not support exceptions passing through its event delivery, and Enter on an
        // invalid number throws, so the handler runs inside the guard.
        ApplicationErrors::guard([&] { NumEdit1KeyDown(NumEdit1, key->key(), key->modifiers()); });
    }
    return QDialog::eventFilter(watched, event); // the page box acts on the key too
}

// Prepares a new showing: the next entry into the page box may generate again, and the zoom list
// returns to its first entry, page width, with its signals blocked during the change.
void TCF_Preview7::FormShow(QObject*)
{
    Executed = false;
    const QSignalBlocker quiet(ZelvorComboBox1);
    ZelvorComboBox1->setCurrentIndex(0);
}

// Generates the report on the first entry only. Coming back from the zoom list or by Ctrl+G enters
// the box again, and without the flag each return would make all the pages anew.
void TCF_Preview7::NumEdit1Enter(QObject*)
{
    if (Executed)
        return;
    // Set before the call, not after: if the box is entered again while the pages are being made,
    // that entry returns at once. It also stays set when production throws, until the next
    // showing.
    Executed = true;
    ppViewer1->printToDevices();
}

// Goes to the page in the box, both on leaving it and on Enter. The number is written and read
// back in the same locale, so only a whole number that fits an int passes: 12 goes to page 12,
// while 3000000000 is too large and raises the error with that text.
void TCF_Preview7::NumEdit1Exit(QObject*)
{
    const QString text = QLocale().toString(NumEdit1->Value(), 'g', 15);
    bool ok = false;
    const int page = QLocale().toInt(text, &ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um número de página válido").arg(text).toStdString());
    // The number is not compared with the page count here; it goes to the viewer as it is.
    ppViewer1->gotoPage(page);
}

// Makes the page box act as the keyboard control of the pages. Arrows move by one increment and
// PageUp and PageDown by ten, and at the edge of a page those two turn it. New positions are
// passed on without a bounds check.
void TCF_Preview7::NumEdit1KeyDown(QObject*, int key, Qt::KeyboardModifiers shift)
{
    ReportViewer& v = *ppViewer1;
    const int step = v.verticalIncrement();
    // True only for Ctrl alone among the four modifiers. Ctrl+End goes to the last page, but
    // Ctrl+Shift+End, like plain End, goes to the bottom of the current one.
    const bool exactlyCtrl = (shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter does not move the focus, so the exit handler is called directly to go to the typed
        // page.
        NumEdit1Exit(NumEdit1);
        break;
    case Qt::Key_PageUp:
        if (v.verticalPosition() != 0) {
            v.setVerticalPosition(v.verticalPosition() - 10 * step);
        } else {
            // The page is turned first, because verticalBottom is then read for the page now
            // shown. Reading on upwards continues from its lower end.
            v.priorPage();
            v.setVerticalPosition(v.verticalBottom());
        }
        break;
    case Qt::Key_PageDown:
        // The page turns only when the position equals the bottom exactly, so this relies on
        // setVerticalPosition stopping there when a step of ten would overshoot. On a page whose
        // bottom is 0, PageUp and PageDown both turn pages at once.
        if (v.verticalPosition() == v.verticalBottom()) {
            v.nextPage();
            v.setVerticalPosition(0);
        } else {
            v.setVerticalPosition(v.verticalPosition() + 10 * step);
        }
        break;
    case Qt::Key_End:
        if (exactlyCtrl)
            v.lastPage();
        else
            v.setVerticalPosition(v.verticalBottom());
        break;
    case Qt::Key_Home:
        if (exactlyCtrl)
            v.firstPage();
        else
            v.setVerticalPosition(0);
        break;
    case Qt::Key_Left: v.setHorizontalPosition(v.horizontalPosition() - v.horizontalIncrement()); break;
    case Qt::Key_Right: v.setHorizontalPosition(v.horizontalPosition() + v.horizontalIncrement()); break;
    case Qt::Key_Up: v.setVerticalPosition(v.verticalPosition() - step); break;
    case Qt::Key_Down: v.setVerticalPosition(v.verticalPosition() + step); break;
    default: break;
    }
}

// Keeps the number in the box in step when the page changes by a button or a key and not by
// typing.
void TCF_Preview7::ppViewer1PageChange(QObject*)
{
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject*)
{
    L_Status->setText(ppViewer1->status());
}

// The four paging buttons only ask the viewer to move; the new number reaches the page box through
// pageChanged.
void TCF_Preview7::SpeedButton3Click(QObject*)
{
    ppViewer1->firstPage();
}

void TCF_Preview7::SpeedButton4Click(QObject*)
{
    ppViewer1->priorPage();
}

void TCF_Preview7::SpeedButton5Click(QObject*)
{
    ppViewer1->nextPage();
}

void TCF_Preview7::SpeedButton6Click(QObject*)
{
    ppViewer1->lastPage();
}

// Applies the chosen entry by its item data: 0 selects page width, -1 the whole page, and any
// other value is a percentage, so 75 gives 75%.
void TCF_Preview7::ZelvorComboBox1Change(QObject*)
{
    const int zoom = ZelvorComboBox1->currentData().toInt();
    if (zoom == PageWidthZoom)
        ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    else if (zoom == WholePageZoom)
        ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    else
        ppViewer1->setZoomPercentage(zoom);
    // Returns the keyboard to the page box so that the arrow and page keys move the pages again.
    // Executed is already set by then, so this entry does not generate the report again.
    NumEdit1->setFocus();
}

void TCF_Preview7::B_ImprimeClick(QObject*)
{
    ppViewer1->print();
}

void TCF_Preview7::B_SairClick(QObject*)
{
    close();
}

// Goes through the button, whose click() does nothing while it is disabled. The menu and the
// shortcut therefore obey the same condition as the button; Sair1, Salva1 and Planilha1 work the
// same way.
void TCF_Preview7::Imprime1Click(QObject*)
{
    B_Imprime->click();
}

void TCF_Preview7::Irparapgina1Click(QObject*)
{
    // A shortcut's focus shows its frame.
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

// The focus leaves the page box here, so its exit handler runs and a number typed there takes
// effect.
void TCF_Preview7::Zoom1Click(QObject*)
{
    ZelvorComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Sair1Click(QObject*)
{
    B_Sair->click();
}

void TCF_Preview7::B_SalvaClick(QObject*)
{
    ppViewer1->saveToFile();
}

void TCF_Preview7::Salva1Click(QObject*)
{
    B_Salva->click();
}

void TCF_Preview7::Localizar1Click(QObject*)
{
    ppFindBar->open();
}

// Only reachable for a report that has a spreadsheet, since Execute disables both the button and
// the action otherwise.
void TCF_Preview7::B_PlanilhaClick(QObject*)
{
    ppViewer1->exportSpreadsheet();
}

void TCF_Preview7::Planilha1Click(QObject*)
{
    B_Planilha->click();
}

// Widens the side panel when the outline needs more room, and never narrows it, so a width the
// user has dragged larger stays. In a window 941 wide the limit is 941 * 2 / 5 = 376.
void TCF_Preview7::fitSidePanel()
{
    const int wanted = std::min(ppOutline->idealWidth(), width() * 2 / 5);
    QList<int> sizes = ViewerSplitter->sizes();
    // Nothing to do when the panel is already wide enough; a splitter with fewer than two parts
    // has no width to move.
    if (sizes.size() < 2 || wanted <= sizes[0])
        return;
    // What the panel gains the pages lose, so the total stays the same: from 200 and 741, a wanted
    // width of 300 gives 300 and 641.
    sizes[1] -= wanted - sizes[0];
    sizes[0] = wanted;
    ViewerSplitter->setSizes(sizes);
}
