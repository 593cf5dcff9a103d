/*
 * Runs a caller's query in a modal dialog, lets the user narrow and order the rows on the server,
 * and hands back one value of the confirmed row. Open lays the query out in m_lines; a search or a
 * title click rewrites one section of those lines and reopen runs them, so a filter and an order
 * hold together until the next Open. Rows pass from query through dspMain and cdsMain to
 * DataSource1, which feeds the grid. Open also leaves the style in Tag, where FormShow reads it to
 * place the focus.
 */
#include "TF_PesquisaGlobal7.h"

#include "ApplicationErrors.h"
#include "ColumnList.h"
#include "DataGrid.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "GuardedConnect.h"
#include "HourglassCursor.h"
#include "Interaction.h"
#include "Query.h"
#include "QuerySections.h"
#include "RowSet.h"
#include "SearchOperators.h"
#include "SearchWidgets.h"
#include "SilentAbort.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

// Null until the module's load code creates the dialog, so code that runs earlier must not use it.
TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;

// The order of the steps matters. The data objects come first because buildGrid hands DataSource1
// to the grid, the three panels come before the layout that takes them, and buildMenus and
// bindHandlers come last because they use the grid, the search box, the buttons and the actions.
TF_PesquisaGlobal7::TF_PesquisaGlobal7(Connection* connection, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(506, 360);
    setFont(SearchWidgets::designFont());

    DataSource1 = new DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    query = new Query(this);
    query->setObjectName(QStringLiteral("query"));
    query->setConnection(connection);
    dspMain = new DataSetProvider(this);
    dspMain->setObjectName(QStringLiteral("dspMain"));
    dspMain->setDataSet(query);
    cdsMain = new RowSet(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    cdsMain->setProvider(dspMain);
    DataSource1->setDataSet(cdsMain);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolStrip();
    buildSearchPanel();
    buildGrid();
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    // The stretch of 1 gives the grid the height that the two fixed panels above it leave, also
    // when the dialog is resized.
    layout->addWidget(DBGrid1, 1);
    buildMenus();
    bindHandlers();
    Word_Search->setFocus();
}

// The data objects, widgets and menus have this dialog or one of its children as parent, so Qt
// deletes them with it.
TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

void TF_PesquisaGlobal7::buildToolStrip()
{
    Panel_ToolBar = SearchWidgets::panel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    // Without this flag Qt does not fill a child widget's background, and the white set in the
    // palette below would not show.
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    Panel_TopToolBar = SearchWidgets::panel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar2 = SearchWidgets::panel(Panel_ToolBar, QStringLiteral("ToolBar2"));
    Bevel_Panel = SearchWidgets::panel(Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);
    strip->addWidget(Panel_TopToolBar);
    strip->addWidget(ToolBar2, 1);
    strip->addWidget(Bevel_Panel);

    B_OK = SearchWidgets::speedButton(ToolBar2, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = SearchWidgets::speedButton(ToolBar2, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    ToolButton2 = SearchWidgets::separator(ToolBar2, QStringLiteral("ToolButton2"), 8);
    Panel2 = SearchWidgets::separator(ToolBar2, QStringLiteral("Panel2"), 1);
    B_Localiza = SearchWidgets::speedButton(ToolBar2, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // The search box starts empty, and textChanged fires only on a change, so Word_SearchChange
    // would not set this first state.
    B_Localiza->setEnabled(false);
    B_Tabela = SearchWidgets::speedButton(ToolBar2, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->hide();
    auto* bar = new QHBoxLayout(ToolBar2);
    bar->setContentsMargins(4, 0, 4, 0);
    bar->setSpacing(0);
    // The element type is spelled out because the list mixes QToolButton and QFrame pointers, from
    // which no common type can be deduced. The order here is the order on screen, from left to
    // right.
    for (QWidget* w : std::initializer_list<QWidget*>{B_OK, B_Cancela, ToolButton2, Panel2, B_Localiza, B_Tabela})
        bar->addWidget(w);
    bar->addStretch(1);
}

void TF_PesquisaGlobal7::buildSearchPanel()
{
    Panel1 = SearchWidgets::panel(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 16, 145, 21);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The items keep the order of entries(), which the 1-based DefaultOperator of Open relies on.
    ComboBox2->addItems(SearchOperators::entries());
    ComboBox2->setGeometry(157, 16, 81, 21);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(242, 16, 196, 21);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);

    // The case options stacked at the right of the panel.
    RadioMaiuscula = SearchWidgets::caseOption(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = SearchWidgets::caseOption(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = SearchWidgets::caseOption(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    int top = 3;
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        // The tops are 3, 19 and 35, so the last option ends at 51 inside the panel's 54. Across,
        // 444 + 62 reaches 506, the dialog's starting width.
        r->setGeometry(444, top, 62, 16);
        top += 16;
    }
    RadioMaiuscula->setChecked(true);
}

void TF_PesquisaGlobal7::buildGrid()
{
    // A plain data grid: every row loaded, one column per field titled with its name in bold,
    // a title click only reported (the dialog orders on the server), no footer.
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMode(DataGrid::Mode::Normal);
    DBGrid1->setSortingEnabled(false);
    DBGrid1->setColumnFilteringEnabled(false);
    DBGrid1->setFooterVisible(false);
    DBGrid1->setIndicatorVisible(true);
    DBGrid1->setBoldTitles(true);
    DBGrid1->setColumnSizing(DataGrid::ColumnSizing::Default);
    DBGrid1->setDataSource(DataSource1);
}

void TF_PesquisaGlobal7::buildMenus()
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
    // The form's menu, which the grid carries too: its shortcuts work wherever the focus is.
    for (QAction* a : {Pesquisar1, OK1, Cancela1}) {
        // A shortcut works through the widgets its action has been added to. Adding the action to
        // the dialog as well ties the key to this window rather than to the popup menu alone.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    QTableView* view = DBGrid1->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area such as the table view reports this position relative to its viewport, so the
    // viewport has to map it; mapping through the view would shift the menu by the size of the
    // headers.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });

    PopupMenu2 = new QMenu(Word_Search);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = SearchWidgets::menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                         SearchWidgets::enterKeys());
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    // Enter is wanted twice in this window, by OK1 and by Localizar1. The filter lets eventFilter
    // see the box's keys before the box does and offer them to Localizar1.
    Word_Search->installEventFilter(this);
}

// Handlers can throw: B_LocalizaClick ends with SilentAbort when several rows are found, and a
// reopened query can be refused. Qt does not support exceptions leaving a slot through its event
// loop, so a new handler belongs on guardedConnect too, not on a plain connect.
void TF_PesquisaGlobal7::bindHandlers()
{
    guardedConnect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(B_OK); });
    guardedConnect(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    guardedConnect(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    guardedConnect(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    guardedConnect(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(Cancela1); });
    guardedConnect(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(Pesquisar1); });
    guardedConnect(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
    guardedConnect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    guardedConnect(DBGrid1, &DataGrid::rowDoubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    guardedConnect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { DBGrid1TitleClick(DBGrid1, column); });
}

QString TF_PesquisaGlobal7::Predicado(const QString& operador, const QString& valor) const
{
    return SearchOperators::Predicado(operador, valor);
}

SearchCase::Mode TF_PesquisaGlobal7::caseMode() const
{
    return SearchWidgets::caseMode(RadioMaiuscula, RadioMinuscula);
}

// Opens the query before anything is shown, since the column list needs the field names of the
// result and a refused query must end the call early. The rows stay open while the dialog runs,
// and the value is taken from whatever result the last search or title click left.
QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString& OrderField)
{
    // Nothing of an earlier use's query survives: every call starts from the caller's text.
    cdsMain->close();
    m_lines = QuerySections::layout(SQL, OrderField);
    query->setSql(QuerySections::text(m_lines));
    cdsMain->open();
    cdsMainAfterOpen(cdsMain);
    // Between calls the result is closed, whatever way this one ends.
    struct CloseMain
    {
        RowSet* rows;
        // Runs on cancel, on the exception below and on a normal return. The returned QVariant is
        // built before local objects are destroyed, so the value is already out when the rows
        // close.
        ~CloseMain() { rows->close(); }
    } closeMain{cdsMain};

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        QStringList names;
        // Every field goes in, ROWID included, so that DefaultField counts over the positions the
        // caller sees in the query.
        for (int i = 0; i < cdsMain->fieldCount(); ++i)
            names << cdsMain->field(i).fieldName();
        const ColumnList::Result columns = ColumnList::build(names, DefaultField);
        ComboBox1->clear();
        ComboBox1->addItems(columns.entries);
        ComboBox1->setCurrentIndex(columns.selected);
        // 1 selects "Iniciado" and 4 selects "="; 0 or 10 lies outside the nine entries and leaves
        // nothing selected.
        ComboBox2->setCurrentIndex(DefaultOperator >= 1 && DefaultOperator <= ComboBox2->count() ? DefaultOperator - 1 : -1);
        // Must be set before runModal, because showing the dialog triggers FormShow, which reads
        // it.
        Tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        // Hiding the panel does not stop F3, as its shortcut belongs to the window; a disabled
        // action ignores it.
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    if (Interaction::current().runModal(this) != QDialog::Accepted)
        return QVariant();
    // Checked only after the user confirms, so a wrong ResultField goes unnoticed on cancel. The
    // message carries the zero-based index: with 3 fields, ResultField 4 reports 3 and ResultField
    // 0 reports -1.
    if (ResultField < 1 || ResultField > cdsMain->fieldCount())
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1).toStdString());
    return cdsMain->value(ResultField - 1);
}

// Has to run after each open, as Open and reopen do. It sets the hidden state of every column both
// ways, so a position that held ROWID in an earlier result becomes visible again. Grid column and
// field share one index. The name is compared in upper case, so "RowId" matches too. Hiding does
// not renumber anything: ResultField still counts the hidden column.
void TF_PesquisaGlobal7::cdsMainAfterOpen(QObject*)
{
    // Row identifiers serve the caller's statement, not the person reading the list.
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, SearchCase::asciiUpper(cdsMain->field(c).fieldName()) == QLatin1String("ROWID"));
}

// Qt calls this from its event delivery, where an exception must not escape, so FormShow runs
// inside the guard.
void TF_PesquisaGlobal7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised dialog is no new showing: the focus stays where the user left it.
    if (m_showing.startsShowing(event))
        ApplicationErrors::guard([this] { FormShow(this); });
}

// The tracker gets the hide events as well as the show events, since showEvent relies on it to
// tell a new showing from a restored window.
void TF_PesquisaGlobal7::hideEvent(QHideEvent* event)
{
    m_showing.hidden(event);
    QDialog::hideEvent(event);
}

void TF_PesquisaGlobal7::FormShow(QObject*)
{
    if (Tag == 1) {
        // The text of the last use is kept, selected so that typing replaces it.
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// The key handling is reached for events of the search box alone. Returning true ends the event
// there, so the box does not process that key itself.
bool TF_PesquisaGlobal7::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Word_Search
        && SearchWidgets::searchBoxKey(event, Localizar1,
                                       [this](int& key, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, key, shift); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The common end of every confirmation: the button, the menu, a double click and a search that
// finds one row. Accepted is what makes Open go on to read the value.
void TF_PesquisaGlobal7::B_OKClick(QObject*)
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal7::B_CancelaClick(QObject*)
{
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal7::DBGrid1DblClick(QObject*)
{
    B_OKClick(B_OK);
}

// The menu commands click the buttons: a click runs the button's handler even while the button
// is disabled, as only the mouse respects a disabled button.
void TF_PesquisaGlobal7::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal7::Cancela1Click(QObject*)
{
    B_CancelaClick(B_Cancela);
}

void TF_PesquisaGlobal7::Pesquisar1Click(QObject*)
{
    // Calls the handler and not QAbstractButton::click(), which does nothing on a disabled button.
    // So F3 also searches with an empty box; with "Contendo" the predicate is then LIKE '%%',
    // which matches any text that is not null.
    B_LocalizaClick(B_Localiza);
}

// The focus moves to the grid only when the search returns normally, for example with no row
// found. With several rows SilentAbort passes through here and the second line is skipped.
void TF_PesquisaGlobal7::Localizar1Click(QObject*)
{
    B_LocalizaClick(B_Localiza);
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal7::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (SearchWidgets::isEnter(Key))
        B_LocalizaClick(B_Localiza);
}

// Each search replaces the WHERE section of the one before, so searches do not narrow each other:
// looking for A and then for B gives the rows for B. A chosen order stays in m_lines and applies
// to the new result. The row count then decides how the command ends.
void TF_PesquisaGlobal7::B_LocalizaClick(QObject*)
{
    {
        // The inner block ends the wait cursor before the result is handled, as the one-row case
        // closes the dialog and the last case throws.
        HourglassCursor hourglass;
        QuerySections::search(m_lines, caseMode(), QuerySections::doubledQuotes(ComboBox1->currentText()), ComboBox2->currentText(),
                              Word_Search->text());
        reopen();
    }
    switch (cdsMain->recordCount()) {
    // The dialog stays open over an empty grid, ready for another text.
    case 0:
        return;
    case 1:
        // The one row found is the choice.
        B_OKClick(B_OK);
        return;
    default:
        // Several rows: the user picks one. Nothing else of this command runs (the focus stays
        // in the search box).
        cdsMain->first();
        // Record and grid row are set together, so that OK straight after the search confirms the
        // row shown as current.
        DBGrid1->setCurrentRow(0);
        throw SilentAbort();
    }
}

// The field name is read from the open result, so it has to be taken before reopen closes the
// rows. A click without an open result or outside the fields changes nothing.
void TF_PesquisaGlobal7::DBGrid1TitleClick(QObject*, int Column)
{
    if (!cdsMain->isActive() || Column < 0 || Column >= cdsMain->fieldCount())
        return;
    HourglassCursor hourglass;
    // By the clicked column alone, always ascending; the search's WHERE section stays.
    QuerySections::setOrderBy(m_lines, QLatin1Char('"') + QuerySections::doubledQuotes(cdsMain->field(Column).fieldName()) + QLatin1Char('"'));
    reopen();
}

// Sends m_lines as they now stand, so the caller edits them first. The hidden columns are set
// again because each open brings a new result.
void TF_PesquisaGlobal7::reopen()
{
    cdsMain->close();
    query->setSql(QuerySections::text(m_lines));
    cdsMain->open();
    cdsMainAfterOpen(cdsMain);
}
