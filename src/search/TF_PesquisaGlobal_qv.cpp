/*
 * Shows a query's rows under captions taken from the query text and returns one value of the
 * confirmed row. The packet size given to Open picks one of two ways of working. With -1 all rows
 * are loaded, typing filters them in memory and the grid sorts them; with any other value,
 * searches and sorting rewrite sections of m_lines and reopen asks the server again. Open keeps
 * that size in m_packetRecord, which the handlers test, and ExtraiCampos fills Campos, which feeds
 * the column list and, through FormShow, the grid's titles.
 */
#include "TF_PesquisaGlobal_qv.h"

#include "ApplicationErrors.h"
#include "ColumnList.h"
#include "DataGrid.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "GuardedConnect.h"
#include "HourglassCursor.h"
#include "Interaction.h"
#include "LocalSearch.h"
#include "Query.h"
#include "QueryCaptions.h"
#include "QuerySections.h"
#include "RowSet.h"
#include "SearchOperators.h"
#include "SearchWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The data objects and styles are set up before buildGrid, which passes them on. The panels must
// exist before the layout takes them, and the menus and handlers follow last because they refer to
// the widgets.
TF_PesquisaGlobal_qv::TF_PesquisaGlobal_qv(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal_qv"));
    setWindowTitle(QString());
    resize(454, 379);
    setFont(SearchWidgets::designFont());

    dtsPesquisa = new DataSource(this);
    dtsPesquisa->setObjectName(QStringLiteral("dtsPesquisa"));
    // No connection is assigned to the query in this constructor, so nothing here may run it.
    qryPesquisa = new Query(this);
    qryPesquisa->setObjectName(QStringLiteral("qryPesquisa"));
    dsp = new DataSetProvider(this);
    dsp->setObjectName(QStringLiteral("dsp"));
    dsp->setDataSet(qryPesquisa);
    cdsPesquisa = new RowSet(this);
    cdsPesquisa->setObjectName(QStringLiteral("cdsPesquisa"));
    cdsPesquisa->setProvider(dsp);
    dtsPesquisa->setDataSet(cdsPesquisa);

    cxStyle1.background = QColor(244, 244, 236);
    cxStyle2.background = QColor(207, 207, 158);
    cxStyle2.text = Qt::black;
    cxStyle2.bold = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolStrip();
    buildSearchPanel();
    buildGrid();
    layout->addWidget(Panel4);
    layout->addWidget(Panel1);
    // The panel with the grid takes all height left over by the two fixed panels.
    layout->addWidget(Panel3, 1);
    buildMenus();
    bindHandlers();
    Word_Search->setFocus();
}

TF_PesquisaGlobal_qv::~TF_PesquisaGlobal_qv() = default;

void TF_PesquisaGlobal_qv::buildToolStrip()
{
    Panel4 = SearchWidgets::panel(this, QStringLiteral("Panel4"));
    Panel4->setFixedHeight(37);
    Panel4->setAutoFillBackground(true);
    QPalette white = Panel4->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel4->setPalette(white);
    auto* strip = new QVBoxLayout(Panel4);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    Panel5 = SearchWidgets::panel(Panel4, QStringLiteral("Panel5"));
    Panel5->setFixedHeight(5);
    ToolBar1 = SearchWidgets::panel(Panel4, QStringLiteral("ToolBar1"));
    Bevel1 = SearchWidgets::panel(Panel4, QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setFixedHeight(2);
    strip->addWidget(Panel5);
    strip->addWidget(ToolBar1, 1);
    strip->addWidget(Bevel1);

    B_OK = SearchWidgets::speedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = SearchWidgets::speedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Localiza = SearchWidgets::speedButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Matches the empty search box; from the first change of text on, Word_SearchChange keeps it
    // up to date.
    B_Localiza->setEnabled(false);
    B_Tabela = SearchWidgets::speedButton(ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->hide();
    // Gaps of 4 pixels around the divider.
    auto gap = [this](const QString& name) {
        QFrame* g = SearchWidgets::panel(ToolBar1, name);
        g->setFixedWidth(4);
        return g;
    };
    Template_Separator1 = gap(QStringLiteral("Template_Separator1"));
    Panel_Separator_1 = SearchWidgets::separator(ToolBar1, QStringLiteral("Panel_Separator_1"), 2);
    Template_Separator2 = gap(QStringLiteral("Template_Separator2"));
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(4, 0, 4, 0);
    bar->setSpacing(0);
    // This list alone sets the order from left to right, whatever order the widgets were created
    // in. Its type is explicit because buttons and frames have different pointer types.
    for (QWidget* w : std::initializer_list<QWidget*>{B_OK, B_Cancela, Template_Separator1, Panel_Separator_1, Template_Separator2,
                                                      B_Localiza, B_Tabela})
        bar->addWidget(w);
    bar->addStretch(1);
}

void TF_PesquisaGlobal_qv::buildSearchPanel()
{
    Panel1 = SearchWidgets::panel(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(61);
    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* inputs = new QWidget(Panel1);
    inputs->setObjectName(QStringLiteral("Panel1Inputs"));
    auto place = [inputs](QWidget* w, int x, int y, int width, int height) {
        // The labels and inputs are created without a parent; this call makes the inputs widget
        // their owner and gives their coordinates a meaning.
        w->setParent(inputs);
        w->setGeometry(x, y, width, height);
    };
    Label1 = new QLabel(QStringLiteral("Campo"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Operador"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Procurar por"));
    Label3->setObjectName(QStringLiteral("Label3"));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(SearchOperators::entries());
    Word_Search = new QLineEdit;
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    place(Label1, 8, 3, 145, 14);
    place(ComboBox1, 8, 18, 145, 21);
    place(Label2, 157, 3, 81, 14);
    place(ComboBox2, 157, 18, 81, 21);
    place(Label3, 242, 3, 196, 14);
    place(Word_Search, 242, 18, 196, 21);
    // Qt needs both widgets of a pair in the same window, so this has to come after place has
    // given them their parent.
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    rows->addWidget(inputs, 1);

    PanelRadioCheck = SearchWidgets::panel(Panel1, QStringLiteral("PanelRadioCheck"));
    // Of the panel's 61 pixels this row takes 18, which leaves 43 for the inputs, whose lowest
    // edge is at 18 + 21 = 39.
    PanelRadioCheck->setFixedHeight(18);
    auto* radios = new QHBoxLayout(PanelRadioCheck);
    radios->setContentsMargins(8, 0, 8, 0);
    radios->setSpacing(16);
    auto radio = [&](const QString& name, const QString& caption) {
        QRadioButton* r = SearchWidgets::caseOption(PanelRadioCheck, name, caption);
        // Added as it is created, so the order of the calls below is the order on screen.
        radios->addWidget(r);
        return r;
    };
    RadioMaiuscula = radio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioMaiuscula->setChecked(true);
    radios->addStretch(1);
    rows->addWidget(PanelRadioCheck);
}

void TF_PesquisaGlobal_qv::buildGrid()
{
    Panel3 = SearchWidgets::panel(this, QStringLiteral("Panel3"));
    auto* fill = new QVBoxLayout(Panel3);
    fill->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = new DataGrid(Panel3);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The view belongs to the grid; this pointer is kept for its design name and for pausing its
    // painting while sorted rows are fetched.
    cxGrid1DBTableView1 = cxGrid1->view();
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->setDataSource(dtsPesquisa);
    cxGrid1->setFooterVisible(true);
    cxGrid1->setIndicatorVisible(true);
    cxGrid1->setEvenRowStyle(cxStyle1);
    cxGrid1->setSelectionStyle(cxStyle2);
    fill->addWidget(cxGrid1);
}

void TF_PesquisaGlobal_qv::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = SearchWidgets::menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), {QKeySequence(Qt::Key_F3)});
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = SearchWidgets::menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), SearchWidgets::enterKeys());
    Cancela1 = SearchWidgets::menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), {QKeySequence(Qt::Key_Escape)});
    // The form's menu: its shortcuts work wherever the focus is in the window.
    for (QAction* a : {Pesquisar1, OK1, Cancela1}) {
        // The key has to work while the popup menu is closed, which is why the action is also
        // added to the dialog and its context set to the whole window.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    // The search box's own menu. Its Enter comes before the form's: the box's key filter runs it.
    PopupMenu2 = new QMenu(Word_Search);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = SearchWidgets::menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), SearchWidgets::enterKeys());
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    Word_Search->installEventFilter(this);
}

// Several of these handlers run a query or build a filter and may throw, and Qt does not support
// exceptions leaving a slot through its event loop. That is why guardedConnect is used throughout,
// and a new handler should follow suit.
void TF_PesquisaGlobal_qv::bindHandlers()
{
    guardedConnect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(B_OK); });
    guardedConnect(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    guardedConnect(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    guardedConnect(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    guardedConnect(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(Cancela1); });
    guardedConnect(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(Pesquisar1); });
    guardedConnect(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
    guardedConnect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    guardedConnect(cxGrid1, &DataGrid::rowDoubleClicked, this, [this] { B_OKClick(cxGrid1); });
    guardedConnect(cxGrid1, &DataGrid::sortingChanged, this,
                   [this] { cxGrid1DBTableView1DataControllerSortingChanged(cxGrid1DBTableView1); });
    // QDialog emits finished for both OK and cancel, so FormClose runs either way and before
    // runModal's caller goes on.
    guardedConnect(this, &QDialog::finished, this, [this] { FormClose(this); });
}

QString TF_PesquisaGlobal_qv::Predicado(const QString& operador, const QString& valor) const
{
    return SearchOperators::Predicado(operador, valor);
}

SearchCase::Mode TF_PesquisaGlobal_qv::caseMode() const
{
    return SearchWidgets::caseMode(RadioMaiuscula, RadioMinuscula);
}

// Splits the query into its captions, kept in Campos, and a text without them, kept in Select.
// Both members are replaced together, so they describe the same query.
void TF_PesquisaGlobal_qv::ExtraiCampos(const QString& SQL)
{
    const QueryCaptions::Result r = QueryCaptions::ExtraiCampos(SQL);
    Campos = r.Campos;
    Select = r.Select;
}

// Sets the way of working first, since the statement, the grid mode and the handlers all depend on
// it. The statement is then built and opened before the dialog is shown, so an error from the
// server leaves no window behind.
QVariant TF_PesquisaGlobal_qv::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                    int PacketRecord, const QString& OrderField)
{
    m_packetRecord = PacketRecord;
    cdsPesquisa->setPacketRecords(PacketRecord);
    const bool paged = PacketRecord != -1;
    cxGrid1->setMode(paged ? DataGrid::Mode::Paged : DataGrid::Mode::Normal);
    // Column filters work on the rows at hand, so they are offered only when all rows are loaded.
    cxGrid1->setColumnFilteringEnabled(!paged);

    Select.clear();
    ExtraiCampos(SQL);
    // Used for the full load alone, as layout writes the order for the paged one. A field given as
    // " NOME " becomes ORDER BY "NOME"; it follows the closing parenthesis directly, which already
    // separates the two for the server.
    const QString order = OrderField.isEmpty() ? QString()
                                               : QStringLiteral("ORDER BY \"") + SearchOperators::trimmed(OrderField) + QLatin1Char('"');
    cdsPesquisa->close();
    // The full load is a single line without markers. markerLine would return 0 for it, and
    // setOrderBy would then erase the query itself, so section edits must not reach it:
    // B_LocalizaClick and the sorting handler both leave early when m_packetRecord is -1.
    if (!paged) {
        // The captions are gone from the text, so the result's columns carry their own names.
        m_lines = QStringList{QStringLiteral("SELECT * FROM (") + Select + QLatin1Char(')') + order};
    } else {
        m_lines = QuerySections::layout(SQL, OrderField);
    }
    qryPesquisa->setSql(QuerySections::text(m_lines));
    cdsPesquisa->open();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        const ColumnList::Result columns = ColumnList::build(Campos, DefaultField);
        // Kept because the list leaves ROWID out, and the filter in B_LocalizaClick has to turn a
        // list position back into a field position.
        m_rowidEntry = columns.rowid;
        ComboBox1->clear();
        ComboBox1->addItems(columns.entries);
        ComboBox1->setCurrentIndex(columns.selected);
        // The default counts from 1 and the combo box from 0: 3 selects "Contendo", while 0 or
        // anything above 9 clears the selection.
        ComboBox2->setCurrentIndex(DefaultOperator >= 1 && DefaultOperator <= ComboBox2->count() ? DefaultOperator - 1 : -1);
        Tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        // Disabled so that F3, which works window-wide, cannot start a search while its inputs are
        // hidden.
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    // FormClose has emptied Campos by the time this returns, so nothing below may count on the
    // captions.
    if (Interaction::current().runModal(this) != QDialog::Accepted)
        return QVariant();
    QVariant result;
    // When the rows are closed at this point there is no field to read, and a confirmed dialog
    // returns a null value.
    if (cdsPesquisa->isActive()) {
        if (ResultField < 1 || ResultField > cdsPesquisa->fieldCount())
            throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1).toStdString());
        // Read while the filter still holds and the rows are open: dropping the filter can change
        // the current row, and closing ends access to it.
        result = cdsPesquisa->value(ResultField - 1);
    }
    cdsPesquisa->clearFilter();
    cdsPesquisa->close();
    return result;
}

// Runs FormShow inside the guard because Qt calls this from its event delivery, which exceptions
// must not cross.
void TF_PesquisaGlobal_qv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restored window is shown again by the system; only the dialog's own showing counts.
    if (!event->spontaneous())
        ApplicationErrors::guard([this] { FormShow(this); });
}

// Reads Tag and Campos, so Open must have set both before the dialog is shown. In word-search
// style the text of the last use stays in the box, selected, and typing replaces it; otherwise the
// grid gets the focus, as the box is hidden.
void TF_PesquisaGlobal_qv::FormShow(QObject*)
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus();
    }
    // The grid shows one column per result field, a ROWID field included; the captions go to
    // the first columns in order. Captions past the last column have no column to name.
    for (int i = 0; i < Campos.size(); ++i)
        cxGrid1->setColumnCaption(i, Campos[i]);
}

// The captions belong to one call of Open, which fills them again.
void TF_PesquisaGlobal_qv::FormClose(QObject*)
{
    Campos.clear();
}

// Sees the box's events before the box does. A key that searchBoxKey reports as handled stops
// here; everything else takes the normal way.
bool TF_PesquisaGlobal_qv::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Word_Search
        && SearchWidgets::searchBoxKey(event, Localizar1,
                                       [this](int& key, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, key, shift); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Every confirmation ends here: the button, the menu entry and a double click on a row. The sender
// is not looked at, so the grid can pass itself.
void TF_PesquisaGlobal_qv::B_OKClick(QObject*)
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal_qv::B_CancelaClick(QObject*)
{
    done(QDialog::Rejected);
}

// The menu commands click the buttons: a click runs the button's handler even while the button
// is disabled, as only the mouse respects a disabled button.
void TF_PesquisaGlobal_qv::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal_qv::Cancela1Click(QObject*)
{
    B_CancelaClick(B_Cancela);
}

void TF_PesquisaGlobal_qv::Pesquisar1Click(QObject*)
{
    // The handler is called directly because click() on a disabled button does nothing; F3
    // therefore also works with an empty box.
    B_LocalizaClick(B_Localiza);
}

// The focus goes to the grid after any search that raises no error, whatever number of rows it
// leaves; an exception keeps it where it was.
void TF_PesquisaGlobal_qv::Localizar1Click(QObject*)
{
    B_LocalizaClick(B_Localiza);
    cxGrid1->setFocus();
}

// With all rows loaded, each change of the text filters at once, a cleared box included. In the
// paged mode a change only updates the button, as every search there costs a query on the server.
void TF_PesquisaGlobal_qv::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
    if (m_packetRecord == -1)
        B_LocalizaClick(B_Localiza);
}

// In the full load the filter has already followed the typing, so Enter has nothing to start from
// here.
void TF_PesquisaGlobal_qv::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (SearchWidgets::isEnter(Key) && m_packetRecord != -1)
        B_LocalizaClick(B_Localiza);
}

// Has two separate ends: the full load sets a filter on the loaded rows and returns, the paged
// mode edits m_lines and queries again. Neither confirms the dialog, even when one row is left.
void TF_PesquisaGlobal_qv::B_LocalizaClick(QObject*)
{
    HourglassCursor hourglass;
    if (m_packetRecord == -1) {
        // The loaded rows, filtered by the column's own value (not case-converted). The field is
        // the one the chosen entry names: a ROWID column left out of the list before it counts.
        const QString text = SearchCase::text(caseMode(), Word_Search->text());
        // A bare Result, with no entries and no selection, built only so that namePosition can use
        // the saved ROWID place. If ROWID is the first field, the first list entry stands for the
        // second field.
        const ColumnList::Result columns{{}, -1, m_rowidEntry};
        RowSet::Filter filter;
        // When no filter can be built, the old one is removed before the error goes on, so the
        // grid does not keep showing the matches of an earlier text.
        try {
            filter = LocalSearch::filter(*cdsPesquisa, columns.namePosition(ComboBox1->currentIndex()), ComboBox2->currentText(), text);
        } catch (...) {
            cdsPesquisa->clearFilter();
            throw;
        }
        cdsPesquisa->setFilter(std::move(filter));
        return;
    }
    // The list entry serves as the column name here, so in the paged mode the entries have to be
    // names the server knows for the wrapped query.
    QuerySections::search(m_lines, caseMode(), ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text());
    reopen();
}

// Carries the grid's sorting over to the server, because sorting the loaded packets alone would
// leave out the rows still to come. The names are looked up in the open result, so the list must
// be complete before reopen closes it.
void TF_PesquisaGlobal_qv::cxGrid1DBTableView1DataControllerSortingChanged(QObject*)
{
    // With every row loaded the grid sorts them itself.
    if (m_packetRecord == -1)
        return;
    HourglassCursor hourglass;
    struct Updates
    {
        QWidget* view;
        // Switches painting on again even when reopen throws; otherwise the view would stay frozen
        // after a refused query.
        ~Updates() { view->setUpdatesEnabled(true); }
    } updates{cxGrid1DBTableView1};
    cxGrid1DBTableView1->setUpdatesEnabled(false);
    // Every sorted column is ordered ascending on the server, whatever direction the grid shows.
    QStringList order;
    for (const DataGrid::SortColumn& s : cxGrid1->sortColumns())
        order << QLatin1Char('"') + cdsPesquisa->field(s.column).fieldName() + QStringLiteral("\" ASC");
    // Sorting by NOME and then CODIGO gives ORDER BY "NOME" ASC, "CODIGO" ASC. With no sorted
    // column the joined text is empty, and setOrderBy leaves only the marker, which removes the
    // earlier order. The WHERE section stays as the last search wrote it.
    QuerySections::setOrderBy(m_lines, order.join(QStringLiteral(", ")));
    reopen();
}

// Runs the lines as they stand, so both sections apply, and the caller has to edit them first. The
// packet size set by Open is not touched and stays in force.
void TF_PesquisaGlobal_qv::reopen()
{
    cdsPesquisa->close();
    qryPesquisa->setSql(QuerySections::text(m_lines));
    cdsPesquisa->open();
}
