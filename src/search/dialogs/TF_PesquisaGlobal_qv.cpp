#include "TF_PesquisaGlobal_qv.h"

#include "ColumnList.h"
#include "DataGrid.h"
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

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

SearchDialog::Design searchButtonDesign()
{
    SearchDialog::Design d;
    d.toolStrip = QStringLiteral("Panel4");
    d.spacer = QStringLiteral("Panel5");
    d.toolBar = QStringLiteral("ToolBar1");
    d.bevel = QStringLiteral("Bevel1");
    // Gaps of 4 pixels around the divider.
    d.dividers = {{QStringLiteral("Template_Separator1"), 4, false},
                  {QStringLiteral("Panel_Separator_1"), 2, true},
                  {QStringLiteral("Template_Separator2"), 4, false}};
    d.labels = true;
    d.casesBelow = true;
    d.searchPanelHeight = 61;
    d.dataSource = QStringLiteral("dtsPesquisa");
    d.query = QStringLiteral("qryPesquisa");
    d.provider = QStringLiteral("dsp");
    d.rows = QStringLiteral("cdsPesquisa");
    return d;
}

} // namespace

TF_PesquisaGlobal_qv::TF_PesquisaGlobal_qv(QWidget* parent)
    : SearchDialog(searchButtonDesign(), parent)
    , Panel4(part(QStringLiteral("Panel4")))
    , Panel5(part(QStringLiteral("Panel5")))
    , ToolBar1(part(QStringLiteral("ToolBar1")))
    , Bevel1(part(QStringLiteral("Bevel1")))
    , Template_Separator1(part(QStringLiteral("Template_Separator1")))
    , Panel_Separator_1(part(QStringLiteral("Panel_Separator_1")))
    , Template_Separator2(part(QStringLiteral("Template_Separator2")))
    , dtsPesquisa(dataSource())
    , qryPesquisa(searchQuery())
    , dsp(provider())
    , cdsPesquisa(rows())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal_qv"));
    // No title text: a blank keeps the window system from writing the program's name there.
    setWindowTitle(QStringLiteral(" "));
    resize(454, 379);

    cxStyle1.background = QColor(244, 244, 236);
    cxStyle2.background = QColor(207, 207, 158);
    cxStyle2.text = Qt::black;
    cxStyle2.bold = true;
    buildGrid();
    mainLayout()->addWidget(Panel3, 1);
    guardedConnect(cxGrid1, &DataGrid::rowDoubleClicked, this, [this] { B_OKClick(cxGrid1); });
    guardedConnect(cxGrid1, &DataGrid::sortingChanged, this,
                   [this] { cxGrid1DBTableView1DataControllerSortingChanged(cxGrid1DBTableView1); });
    guardedConnect(this, &QDialog::finished, this, [this] { FormClose(this); });
}

TF_PesquisaGlobal_qv::~TF_PesquisaGlobal_qv() = default;

void TF_PesquisaGlobal_qv::buildGrid()
{
    Panel3 = SearchWidgets::panel(this, QStringLiteral("Panel3"));
    auto* fill = new QVBoxLayout(Panel3);
    fill->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = new DataGrid(Panel3);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = cxGrid1->view();
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->setDataSource(dtsPesquisa);
    cxGrid1->setFooterVisible(true);
    cxGrid1->setIndicatorVisible(true);
    cxGrid1->setEvenRowStyle(cxStyle1);
    cxGrid1->setSelectionStyle(cxStyle2);
    // Each column as wide as what it shows, so that descriptions are read whole.
    cxGrid1->setColumnSizing(DataGrid::ColumnSizing::Content);
    fill->addWidget(cxGrid1);
}

void TF_PesquisaGlobal_qv::ExtraiCampos(const QString& SQL)
{
    const QueryCaptions::Result r = QueryCaptions::ExtraiCampos(SQL);
    Campos = r.Campos;
    Select = r.Select;
}

QVariant TF_PesquisaGlobal_qv::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                    int PacketRecord, const QString& OrderField)
{
    m_packetRecord = PacketRecord;
    cdsPesquisa->setPacketRecords(PacketRecord);
    const bool paged = PacketRecord != -1;
    cxGrid1->setMode(paged ? DataGrid::Mode::Paged : DataGrid::Mode::Normal);
    cxGrid1->setColumnFilteringEnabled(!paged);

    Select.clear();
    ExtraiCampos(SQL);
    const QString order = OrderField.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + QuerySections::quoted(SearchOperators::trimmed(OrderField));
    cdsPesquisa->close();
    if (!paged) {
        // The captions are gone from the text, so the result's columns carry their own names.
        m_lines = QStringList{QStringLiteral("SELECT * FROM (") + Select + QLatin1Char(')') + order};
    } else {
        m_lines = QuerySections::layout(SQL, OrderField);
    }
    reopen();

    applyStyle(Style);
    if (Style == pgWordSearch)
        m_rowidEntry = fillLists(Campos, DefaultField, DefaultOperator);

    if (Interaction::current().runModal(this) != QDialog::Accepted)
        return QVariant();
    QVariant result;
    if (cdsPesquisa->isActive()) {
        if (ResultField < 1 || ResultField > cdsPesquisa->fieldCount())
            throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1).toStdString());
        result = cdsPesquisa->value(ResultField - 1);
    }
    cdsPesquisa->clearFilter();
    cdsPesquisa->close();
    return result;
}

void TF_PesquisaGlobal_qv::FormShow(QObject* Sender)
{
    SearchDialog::FormShow(Sender);
    // The grid shows one column per result field, a ROWID field included; the captions go to
    // the first columns in order. Captions past the last column have no column to name.
    for (int i = 0; i < Campos.size(); ++i)
        cxGrid1->setColumnCaption(i, Campos[i]);
}

void TF_PesquisaGlobal_qv::FormClose(QObject*)
{
    Campos.clear();
}

void TF_PesquisaGlobal_qv::Word_SearchChange(QObject* Sender)
{
    SearchDialog::Word_SearchChange(Sender);
    if (m_packetRecord == -1)
        B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal_qv::Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    if (m_packetRecord != -1)
        SearchDialog::Word_SearchKeyDown(Sender, Key, Shift);
}

void TF_PesquisaGlobal_qv::B_LocalizaClick(QObject*)
{
    if (m_packetRecord == -1) {
        HourglassCursor hourglass;
        // The loaded rows, filtered by the column's own value (not case-converted). The field is
        // the one the chosen entry names: a ROWID column left out of the list before it counts.
        const QString text = SearchCase::text(caseMode(), Word_Search->text());
        const ColumnList::Result columns{{}, -1, m_rowidEntry};
        RowSet::Filter filter;
        try {
            filter = LocalSearch::filter(*cdsPesquisa, columns.namePosition(ComboBox1->currentIndex()), ComboBox2->currentText(), text);
        } catch (...) {
            cdsPesquisa->clearFilter();
            throw;
        }
        cdsPesquisa->setFilter(std::move(filter));
        return;
    }
    QuerySections::search(m_lines, caseMode(), ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text());
    reopen();
}

void TF_PesquisaGlobal_qv::cxGrid1DBTableView1DataControllerSortingChanged(QObject*)
{
    // With every row loaded the grid sorts them itself.
    if (m_packetRecord == -1)
        return;
    // Every sorted column is ordered ascending on the server, whatever direction the grid shows.
    QStringList order;
    for (const DataGrid::SortColumn& s : cxGrid1->sortColumns())
        order << QuerySections::quoted(cdsPesquisa->field(s.column).fieldName()) + QStringLiteral(" ASC");
    QuerySections::setOrderBy(m_lines, order.join(QStringLiteral(", ")));
    reopen();
}
