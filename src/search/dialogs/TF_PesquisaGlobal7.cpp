#include "TF_PesquisaGlobal7.h"

#include "DataGrid.h"
#include "GuardedConnect.h"
#include "Interaction.h"
#include "Query.h"
#include "QuerySections.h"
#include "RowSet.h"
#include "SilentAbort.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <stdexcept>

TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;

namespace {

SearchDialog::Design globalSearchDesign()
{
    SearchDialog::Design d;
    d.toolStrip = QStringLiteral("Panel_ToolBar");
    d.spacer = QStringLiteral("Panel_TopToolBar");
    d.toolBar = QStringLiteral("ToolBar2");
    d.bevel = QStringLiteral("Bevel_Panel");
    d.dividers = {{QStringLiteral("ToolButton2"), 8, true}, {QStringLiteral("Panel2"), 1, true}};
    d.searchPanelHeight = 54;
    d.dataSource = QStringLiteral("DataSource1");
    d.query = QStringLiteral("query");
    d.provider = QStringLiteral("dspMain");
    d.rows = QStringLiteral("cdsMain");
    return d;
}

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(Connection* connection, QWidget* parent)
    : SearchDialog(globalSearchDesign(), parent)
    , Panel_ToolBar(part(QStringLiteral("Panel_ToolBar")))
    , Panel_TopToolBar(part(QStringLiteral("Panel_TopToolBar")))
    , ToolBar2(part(QStringLiteral("ToolBar2")))
    , Bevel_Panel(part(QStringLiteral("Bevel_Panel")))
    , ToolButton2(part(QStringLiteral("ToolButton2")))
    , Panel2(part(QStringLiteral("Panel2")))
    , DataSource1(dataSource())
    , query(searchQuery())
    , dspMain(provider())
    , cdsMain(rows())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(506, 360);
    query->setConnection(connection);
    buildGrid();
    mainLayout()->addWidget(DBGrid1, 1);

    // The grid carries the form's menu, whose shortcuts work there as everywhere in the window.
    QTableView* view = DBGrid1->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
    guardedConnect(DBGrid1, &DataGrid::rowDoubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    guardedConnect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { DBGrid1TitleClick(DBGrid1, column); });
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

void TF_PesquisaGlobal7::buildGrid()
{
    // A plain data grid: every row loaded, one column per field titled with its name in bold,
    // a title click only reported (the dialog orders on the server), no footer. Each column as
    // wide as what it shows, so that descriptions are read whole.
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMode(DataGrid::Mode::Normal);
    DBGrid1->setSortingEnabled(false);
    DBGrid1->setColumnFilteringEnabled(false);
    DBGrid1->setFooterVisible(false);
    DBGrid1->setIndicatorVisible(true);
    DBGrid1->setBoldTitles(true);
    DBGrid1->setColumnSizing(DataGrid::ColumnSizing::Content);
    DBGrid1->setDataSource(DataSource1);
}

QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString& OrderField)
{
    // Nothing of an earlier use's query survives: every call starts from the caller's text.
    // Between calls the result is closed, whatever way this one ends.
    const auto closeMain = qScopeGuard([this] { cdsMain->close(); });
    m_lines = QuerySections::layout(SQL, OrderField);
    reopen();

    applyStyle(Style);
    if (Style == pgWordSearch) {
        QStringList names;
        for (int i = 0; i < cdsMain->fieldCount(); ++i)
            names << cdsMain->field(i).fieldName();
        fillLists(names, DefaultField, DefaultOperator);
    }

    if (Interaction::current().runModal(this) != QDialog::Accepted)
        return QVariant();
    if (ResultField < 1 || ResultField > cdsMain->fieldCount())
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1).toStdString());
    return cdsMain->value(ResultField - 1);
}

void TF_PesquisaGlobal7::cdsMainAfterOpen(QObject*)
{
    // Row identifiers serve the caller's statement, not the person reading the list.
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, SearchCase::asciiUpper(cdsMain->field(c).fieldName()) == QLatin1String("ROWID"));
}

void TF_PesquisaGlobal7::afterOpen()
{
    cdsMainAfterOpen(cdsMain);
}

void TF_PesquisaGlobal7::DBGrid1DblClick(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal7::B_LocalizaClick(QObject*)
{
    QuerySections::search(m_lines, caseMode(), ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text());
    reopen();
    switch (cdsMain->recordCount()) {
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
        DBGrid1->setCurrentRow(0);
        throw SilentAbort();
    }
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(QObject*, int Column)
{
    if (!cdsMain->isActive() || Column < 0 || Column >= cdsMain->fieldCount())
        return;
    // By the clicked column alone, always ascending; the search's WHERE section stays.
    QuerySections::setOrderBy(m_lines, QuerySections::quoted(cdsMain->field(Column).fieldName()));
    reopen();
}
