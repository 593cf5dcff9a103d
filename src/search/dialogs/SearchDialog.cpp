#include "SearchDialog.h"

#include "ApplicationErrors.h"
#include "ColumnList.h"
#include "DataGrid.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "GuardedConnect.h"
#include "HourglassCursor.h"
#include "Query.h"
#include "QuerySections.h"
#include "RowSet.h"
#include "SearchOperators.h"
#include "SearchWidgets.h"
#include "ServerSearch.h"
#include "SilentAbort.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

SearchDialog::SearchDialog(const Design& design, QWidget* parent)
    : QDialog(parent)
{
    setFont(SearchWidgets::designFont());

    m_dataSource = new DataSource(this);
    m_dataSource->setObjectName(design.dataSource);
    m_query = new Query(this);
    m_query->setObjectName(design.query);
    m_provider = new DataSetProvider(this);
    m_provider->setObjectName(design.provider);
    m_provider->setDataSet(m_query);
    m_rows = new RowSet(this);
    m_rows->setObjectName(design.rows);
    m_rows->setProvider(m_provider);
    m_dataSource->setDataSet(m_rows);
    m_search = new ServerSearch(this);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    buildToolStrip(design);
    buildSearchPanel(design);
    buildMenus();
    bindHandlers();
    Word_Search->setFocus();
}

SearchDialog::~SearchDialog() = default;

QFrame* SearchDialog::part(const QString& name) const
{
    return findChild<QFrame*>(name);
}

void SearchDialog::buildToolStrip(const Design& design)
{
    QFrame* strip = SearchWidgets::panel(this, design.toolStrip);
    strip->setFixedHeight(37);
    strip->setAutoFillBackground(true);
    QPalette white = strip->palette();
    white.setColor(QPalette::Window, Qt::white);
    strip->setPalette(white);
    auto* rows = new QVBoxLayout(strip);
    rows->setContentsMargins(0, design.spacer.isEmpty() ? 5 : 0, 0, 0);
    rows->setSpacing(0);
    if (!design.spacer.isEmpty()) {
        QFrame* spacer = SearchWidgets::panel(strip, design.spacer);
        spacer->setFixedHeight(5);
        rows->addWidget(spacer);
    }
    QFrame* toolBar = SearchWidgets::panel(strip, design.toolBar);
    rows->addWidget(toolBar, 1);
    if (!design.bevel.isEmpty()) {
        QFrame* bevel = SearchWidgets::panel(strip, design.bevel);
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setFixedHeight(2);
        rows->addWidget(bevel);
    }

    B_OK = SearchWidgets::speedButton(toolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = SearchWidgets::speedButton(toolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Localiza = SearchWidgets::speedButton(toolBar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(4, 0, 4, 0);
    bar->setSpacing(0);
    bar->addWidget(B_OK);
    bar->addWidget(B_Cancela);
    for (const Design::Divider& d : design.dividers) {
        QFrame* divider = d.line ? SearchWidgets::separator(toolBar, d.name, d.width) : SearchWidgets::panel(toolBar, d.name);
        divider->setFixedWidth(d.width);
        bar->addWidget(divider);
    }
    bar->addWidget(B_Localiza);
    if (design.tabela) {
        B_Tabela = SearchWidgets::speedButton(toolBar, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
        B_Tabela->hide();
        bar->addWidget(B_Tabela);
    }
    bar->addStretch(1);
    buildStatus(toolBar, bar);
    m_layout->addWidget(strip);
}

void SearchDialog::buildStatus(QWidget* toolBar, QHBoxLayout* bar)
{
    L_Aguarde = new QLabel(toolBar);
    L_Aguarde->setObjectName(QStringLiteral("L_Aguarde"));
    L_Aguarde->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
    B_CancelaPesquisa = new QPushButton(QStringLiteral("Cancelar"), toolBar);
    B_CancelaPesquisa->setObjectName(QStringLiteral("B_CancelaPesquisa"));
    B_CancelaPesquisa->setToolTip(QStringLiteral("Interrompe a pesquisa (Esc)"));
    // The keyboard stays in the search box or the grid, as with the strip's other buttons.
    B_CancelaPesquisa->setFocusPolicy(Qt::NoFocus);
    B_CancelaPesquisa->hide();
    bar->addWidget(L_Aguarde);
    bar->addSpacing(6);
    bar->addWidget(B_CancelaPesquisa);
    connect(m_search, &ServerSearch::progressed, this, [this](const QString& text) {
        L_Aguarde->setText(text);
        Q_EMIT searchProgressed(text);
    });
    guardedConnect(B_CancelaPesquisa, &QPushButton::clicked, this, [this] { cancelSearch(); });
}

void SearchDialog::buildSearchPanel(const Design& design)
{
    Panel1 = SearchWidgets::panel(this, QStringLiteral("Panel1"));
    if (design.searchPanelHeight > 0)
        Panel1->setFixedHeight(design.searchPanelHeight);
    m_searchRows = new QVBoxLayout(Panel1);
    m_searchRows->setContentsMargins(4, 3, 4, 0);
    m_searchRows->setSpacing(1);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedSize(145, 21);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedSize(81, 21);
    ComboBox2->addItems(SearchOperators::entries());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedSize(196, 21);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);

    // Each input with its caption above it, where the design has captions.
    auto* inputs = new QHBoxLayout;
    inputs->setSpacing(3);
    auto column = [&](QLabel*& label, const char* name, const QString& caption, QWidget* input) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(1);
        if (design.labels) {
            label = new QLabel(caption, Panel1);
            label->setObjectName(QLatin1String(name));
            stack->addWidget(label);
        }
        stack->addWidget(input);
        stack->addStretch(1);
        inputs->addLayout(stack);
    };
    column(Label1, "Label1", QStringLiteral("Campo"), ComboBox1);
    column(Label2, "Label2", QStringLiteral("Operador"), ComboBox2);
    column(Label3, "Label3", QStringLiteral("Procurar por"), Word_Search);

    // The case options take the width their captions need, at the inputs' right or in a row of
    // their own beneath them.
    QWidget* cases = nullptr;
    QBoxLayout* options = nullptr;
    if (design.casesBelow) {
        PanelRadioCheck = SearchWidgets::panel(Panel1, QStringLiteral("PanelRadioCheck"));
        PanelRadioCheck->setFixedHeight(18);
        cases = PanelRadioCheck;
        options = new QHBoxLayout(PanelRadioCheck);
        options->setSpacing(16);
    } else {
        cases = new QWidget(Panel1);
        cases->setObjectName(QStringLiteral("Panel1Cases"));
        options = new QVBoxLayout(cases);
        options->setSpacing(0);
    }
    options->setContentsMargins(0, 0, 0, 0);
    RadioMaiuscula = SearchWidgets::caseOption(cases, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = SearchWidgets::caseOption(cases, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = SearchWidgets::caseOption(cases, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioMaiuscula->setChecked(true);
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        options->addWidget(r);
    if (design.casesBelow) {
        options->addStretch(1);
        inputs->addStretch(1);
        m_searchRows->addLayout(inputs);
        m_searchRows->addWidget(PanelRadioCheck);
    } else {
        inputs->addSpacing(1);
        inputs->addWidget(cases, 0, Qt::AlignTop);
        inputs->addStretch(1);
        m_searchRows->addLayout(inputs);
    }
    m_layout->addWidget(Panel1);
}

void SearchDialog::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = SearchWidgets::menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"),
                                         {QKeySequence(Qt::Key_F3)});
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = SearchWidgets::menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), SearchWidgets::enterKeys());
    Cancela1 = SearchWidgets::menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                       {QKeySequence(Qt::Key_Escape)});
    // The form's menu: its shortcuts work wherever the focus is in the window.
    for (QAction* a : {Pesquisar1, OK1, Cancela1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    // The search box's own menu. Its Enter comes before the form's: the box's key filter runs it.
    PopupMenu2 = new QMenu(Word_Search);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = SearchWidgets::menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                         SearchWidgets::enterKeys());
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    Word_Search->installEventFilter(this);
    // A key for an open list reaches the list's own window, which picks the entry or closes
    // the list; where the window system leaves the keyboard with the dialog, it reaches the box.
    for (QComboBox* box : {ComboBox1, ComboBox2}) {
        box->installEventFilter(this);
        box->view()->installEventFilter(this);
    }
}

void SearchDialog::bindHandlers()
{
    guardedConnect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(B_OK); });
    guardedConnect(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    guardedConnect(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    guardedConnect(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    guardedConnect(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(Cancela1); });
    guardedConnect(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(Pesquisar1); });
    guardedConnect(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
    guardedConnect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
}

QString SearchDialog::Predicado(const QString& operador, const QString& valor) const
{
    return SearchOperators::Predicado(operador, valor);
}

SearchCase::Mode SearchDialog::caseMode() const
{
    return SearchWidgets::caseMode(RadioMaiuscula, RadioMinuscula);
}

void SearchDialog::applyStyle(pgStyle Style)
{
    const bool words = Style == pgWordSearch;
    B_Localiza->setVisible(words);
    Panel1->setVisible(words);
    Pesquisar1->setEnabled(words);
    Tag = words ? 1 : 0;
}

int SearchDialog::fillLists(const QStringList& names, int DefaultField, int DefaultOperator)
{
    const ColumnList::Result columns = ColumnList::build(names, DefaultField);
    ComboBox1->clear();
    ComboBox1->addItems(columns.entries);
    ComboBox1->setCurrentIndex(columns.selected);
    ComboBox2->setCurrentIndex(DefaultOperator >= 1 && DefaultOperator <= ComboBox2->count() ? DefaultOperator - 1 : -1);
    return columns.rowid;
}

bool SearchDialog::isSearching() const
{
    return m_search->isRunning();
}

void SearchDialog::cancelSearch()
{
    m_search->cancel();
}

void SearchDialog::reopen()
{
    // Before the dialog is on screen (its opening, the search its showing runs) the caller's
    // window waits, as there is no window of the dialog yet to show the search going on.
    if (!isVisible() || m_showHandlerRunning || !m_query->connection()) {
        HourglassCursor hourglass;
        m_openLines = m_lines;
        m_rows->close();
        m_query->setSql(QuerySections::text(m_lines));
        openRows();
        return;
    }
    runSearch();
}

void SearchDialog::openRows()
{
    // The rows replaced at once: the grid paints the new ones only.
    QTableView* view = grid()->view();
    view->setUpdatesEnabled(false);
    const auto updates = qScopeGuard([view] { view->setUpdatesEnabled(true); });
    m_rows->open();
    afterOpen();
}

void SearchDialog::runSearch()
{
    if (isSearching()) {
        // Refused rather than replacing the one that runs: that one is what the status line
        // shows and what Esc stops, and its command waits for its rows further down the stack.
        // The caller's rewrite of the lines is undone.
        m_lines = m_searchLines;
        throw SilentAbort();
    }
    const QString sql = QuerySections::text(m_lines);
    const QString sqlBefore = m_query->sql();
    m_query->setSql(sql);
    m_searchLines = m_lines;
    std::unique_ptr<DriverCursor> found;
    {
        L_Aguarde->setText(QStringLiteral("Pesquisando ..."));
        B_CancelaPesquisa->show();
        setCursor(Qt::BusyCursor);
        const auto idle = qScopeGuard([this] {
            B_CancelaPesquisa->hide();
            L_Aguarde->clear();
            unsetCursor();
        });
        try {
            found = m_search->run(*m_query->connection(), sql, m_query->binds(), m_rows->packetRecords());
        } catch (...) {
            // As when the window's own connection fails the statement: no rows shown.
            m_openLines = m_lines;
            m_rows->close();
            throw;
        }
    }
    if (!found) {
        // Cancelled: the rows shown stay, and so do the lines they were read with.
        m_lines = m_openLines;
        m_query->setSql(sqlBefore);
        throw SilentAbort();
    }
    m_openLines = m_lines;
    QTableView* view = grid()->view();
    view->setUpdatesEnabled(false);
    const auto updates = qScopeGuard([view] { view->setUpdatesEnabled(true); });
    m_rows->close();
    m_rows->open(std::move(found));
    afterOpen();
}

void SearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised dialog is no new showing: the focus stays where the user left it.
    if (m_showing.startsShowing(event)) {
        m_showHandlerRunning = true;
        ApplicationErrors::guard([this] { FormShow(this); });
        m_showHandlerRunning = false;
    }
}

void SearchDialog::hideEvent(QHideEvent* event)
{
    // Closed (not minimised) while a search runs: its rows have no one left to see them.
    if (!event->spontaneous())
        cancelSearch();
    m_showing.hidden(event);
    QDialog::hideEvent(event);
}

void SearchDialog::FormShow(QObject*)
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        grid()->setFocus();
    }
}

bool SearchDialog::dropDownKey(QComboBox* box, QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = SearchWidgets::isEnter(key);
    if ((!enter && key != Qt::Key_Escape) || !box->view()->isVisible())
        return false;
    if (watched != box) {
        // In the list: its own handling picks the entry or closes the list, and so leaves the
        // dialog the active window again before the shortcuts are looked at. Claimed here, the
        // key reaches no shortcut of the dialog.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // At the box (the window system left the keyboard with the dialog): what the list does with
    // the key, and nothing for the dialog.
    const QModelIndex current = box->view()->currentIndex();
    box->hidePopup();
    if (enter && current.isValid())
        box->setCurrentIndex(current.row());
    return true;
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Word_Search
        && SearchWidgets::searchBoxKey(event, Localizar1,
                                       [this](int& key, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, key, shift); }))
        return true;
    for (QComboBox* box : {ComboBox1, ComboBox2}) {
        if ((watched == box || watched == box->view()) && dropDownKey(box, watched, event))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::B_OKClick(QObject*)
{
    // The rows are about to be replaced: no row of them is a choice meanwhile.
    if (isSearching())
        return;
    done(QDialog::Accepted);
}

void SearchDialog::B_CancelaClick(QObject*)
{
    cancelSearch();
    done(QDialog::Rejected);
}

// The menu commands click the buttons: a click runs the button's handler even while the button
// is disabled, as only the mouse respects a disabled button.
void SearchDialog::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void SearchDialog::Cancela1Click(QObject*)
{
    // Esc while a search runs stops the search alone; the next Esc closes the dialog.
    if (isSearching()) {
        cancelSearch();
        return;
    }
    B_CancelaClick(B_Cancela);
}

void SearchDialog::Pesquisar1Click(QObject*)
{
    B_LocalizaClick(B_Localiza);
}

void SearchDialog::Localizar1Click(QObject*)
{
    B_LocalizaClick(B_Localiza);
    grid()->setFocus();
}

void SearchDialog::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void SearchDialog::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (SearchWidgets::isEnter(Key))
        B_LocalizaClick(B_Localiza);
}
