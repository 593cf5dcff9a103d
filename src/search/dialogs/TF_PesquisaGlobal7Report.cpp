#include "TF_PesquisaGlobal7Report.h"

#include "ApplicationErrors.h"
#include "DataGrid.h"
#include "DataGridHeader.h"
#include "FormatSettings.h"
#include "GuardedConnect.h"
#include "Interaction.h"
#include "Query.h"
#include "QuerySections.h"
#include "RowSet.h"
#include "SearchWidgets.h"
#include "SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <stdexcept>

TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;

namespace {

const QColor CurrentRowBackground(10, 36, 106);

// A field's value as text for the caller: empty for null, whole numbers without grouping,
// other numbers in the process's number format, dates in the module's short date pattern
// (with the time of day when it is not midnight).
QString textOf(const QVariant& value, FieldType type)
{
    if (value.isNull())
        return QString();
    if (isDateType(type)) {
        const QDateTime t = value.toDateTime();
        return t.time() == QTime(0, 0) ? FormatSettings::formatDate(t.date()) : FormatSettings::formatDateTime(t);
    }
    if (isIntegerType(type))
        return QString::number(value.toLongLong());
    if (isNumericType(type)) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    return value.toString();
}

// A 1-based list position as the caller gave it, turned into a list index; -1 (no selection)
// when it lies outside the list or is no whole number.
int listIndex(const QVariant& position, int count)
{
    bool ok = false;
    const int index = position.toInt(&ok) - 1;
    return ok && index >= 0 && index < count ? index : -1;
}

std::out_of_range listIndexError(int index)
{
    return std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

} // namespace

namespace {

SearchDialog::Design multiSelectDesign()
{
    SearchDialog::Design d;
    d.toolStrip = QStringLiteral("Panel_ToolBar");
    d.toolBar = QStringLiteral("ToolBar1");
    d.dividers = {{QStringLiteral("ToolButton1"), 8, true}};
    d.tabela = false;
    d.dataSource = QStringLiteral("DataSource1");
    d.query = QStringLiteral("query");
    d.provider = QStringLiteral("dspMain");
    d.rows = QStringLiteral("cdsMain");
    return d;
}

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(Connection* connection, QWidget* parent)
    : SearchDialog(multiSelectDesign(), parent)
    , Panel_ToolBar(part(QStringLiteral("Panel_ToolBar")))
    , ToolBar1(part(QStringLiteral("ToolBar1")))
    , ToolButton1(part(QStringLiteral("ToolButton1")))
    , DataSource1(dataSource())
    , query(searchQuery())
    , dspMain(provider())
    , cdsMain(rows())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(526, 380);
    for (int c = 0; c < GridColumnCount; ++c) {
        m_columnField[c] = -1;
        m_columnVisible[c] = false;
    }
    query->setConnection(connection);
    buildSituationRow();
    buildGrid();
    buildSelectionBar();
    mainLayout()->addWidget(cxGrid1, 1);
    mainLayout()->addWidget(pnlMultiplasSelecao);
    bindHandlers();
    ApplicationErrors::guard([this] { FormCreate(this); });
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

void TF_PesquisaGlobal7Report::buildSituationRow()
{
    // Beneath the search inputs.
    pnlAtivo = SearchWidgets::panel(Panel1, QStringLiteral("pnlAtivo"));
    auto* situation = new QHBoxLayout(pnlAtivo);
    situation->setContentsMargins(0, 0, 0, 2);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situation->addWidget(chkAtivos);
    situation->addWidget(chkInativos);
    situation->addStretch(1);
    searchPanelRows()->addWidget(pnlAtivo);
}

void TF_PesquisaGlobal7Report::buildGrid()
{
    // Every row loaded; the grid sorts by its titles itself. Column titles centred.
    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = cxGrid1->view();
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->setMode(DataGrid::Mode::Normal);
    cxGrid1->setColumnFilteringEnabled(false);
    cxGrid1->setFooterVisible(false);
    cxGrid1->setIndicatorVisible(false);
    cxGrid1->header()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->setDataSource(DataSource1);
    cxGrid1->setCellStyler([this](int row, int column, bool selected, GridCellStyle& style) {
        cxGrid1DBTableView1CustomDrawCell(row, column, selected, style);
    });
}

void TF_PesquisaGlobal7Report::buildSelectionBar()
{
    pnlMultiplasSelecao = SearchWidgets::panel(this, QStringLiteral("pnlMultiplasSelecao"));
    auto* bar = new QHBoxLayout(pnlMultiplasSelecao);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    // Flat buttons that say what they do in their hints; the glyphs stand for their pictures.
    auto button = [this, bar](const QString& name, const QString& glyph, const QString& hint) {
        auto* b = new QToolButton(pnlMultiplasSelecao);
        b->setObjectName(name);
        b->setText(glyph);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(26, 22);
        bar->addWidget(b);
        return b;
    };
    b_SelecionarTodos = button(QStringLiteral("b_SelecionarTodos"), QStringLiteral("\u2611"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = button(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("\u2610"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = button(QStringLiteral("b_InverterSelecao"), QStringLiteral("\u21C4"), QStringLiteral("Inverter Seleção"));
    bar->addStretch(1);
}

void TF_PesquisaGlobal7Report::bindHandlers()
{
    // A box's click handler runs whenever its state changes, by a click or by the show handler.
    guardedConnect(chkAtivos, &QCheckBox::toggled, this, [this] { chkAtivosClick(chkAtivos); });
    guardedConnect(chkInativos, &QCheckBox::toggled, this, [this] { chkInativosClick(chkInativos); });
    guardedConnect(cxGrid1, &DataGrid::rowDoubleClicked, this, [this] { cxGrid1DBTableView1DblClick(cxGrid1DBTableView1); });
    guardedConnect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(b_SelecionarTodos); });
    guardedConnect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(b_DesmarcarTodos); });
    guardedConnect(b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(b_InverterSelecao); });
}

int TF_PesquisaGlobal7Report::columnField(int gridColumn) const
{
    return gridColumn >= 0 && gridColumn < GridColumnCount ? m_columnField[gridColumn] : -1;
}

bool TF_PesquisaGlobal7Report::isGridColumnVisible(int gridColumn) const
{
    return gridColumn >= 0 && gridColumn < GridColumnCount && m_columnVisible[gridColumn];
}

void TF_PesquisaGlobal7Report::FormCreate(QObject*)
{
    LimparParametros();
}

void TF_PesquisaGlobal7Report::LimparParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    int modalResult = QDialog::Rejected;
    try {
        pnlMultiplasSelecao->setVisible(multi);
        MontarConsultaBase();
        // Without a flag named by the caller, the statement has one when its result has a column
        // ATIVO: a word that merely holds those letters (INATIVO, a literal 'ADMINISTRATIVO')
        // names no column the situation line could test.
        if (p.nomeCampoAtivo.isEmpty() && hasActiveFlagColumn())
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        if (!p.nomeCampoAtivo.isEmpty())
            m_flagField = p.nomeCampoAtivo;
        applyStyle(pgWordSearch);
        layOutColumns();
        ComboBox1->setCurrentIndex(listIndex(p.DefaultField, ComboBox1->count()));
        ComboBox2->setCurrentIndex(listIndex(p.DefaultOperator, ComboBox2->count()));
        // The user's sorting of an earlier call belongs to that call's columns.
        cxGrid1->setSortColumns({});
        modalResult = Interaction::current().runModal(this);
    } catch (...) {
        // The statement cannot be shown: the caller gets nothing, as for a cancel.
        LimparParametros();
        cdsMain->close();
        return std::nullopt;
    }
    if (modalResult != QDialog::Accepted) {
        cdsMain->close();
        return std::nullopt;
    }
    QStringList result;
    try {
        gatherResult(result);
    } catch (...) {
        // What could be read before the failure is the choice.
    }
    LimparParametros();
    cdsMain->close();
    return result;
}

bool TF_PesquisaGlobal7Report::hasActiveFlagColumn() const
{
    for (int i = 0; i < cdsMain->fieldCount(); ++i) {
        if (cdsMain->field(i).fieldName() == QLatin1String("ATIVO"))
            return true;
    }
    return false;
}

void TF_PesquisaGlobal7Report::layOutColumns()
{
    const TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    const int fields = cdsMain->fieldCount();
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names << cdsMain->field(i).fieldName();
    ComboBox1->clear();
    ComboBox1->addItems(names);

    int active = -1;
    int selection = -1;
    for (int c = 0; c < GridColumnCount; ++c)
        m_columnField[c] = -1;
    for (int i = 0; i < fields; ++i) {
        const QString upper = SearchCase::asciiUpper(names[i]);
        if (upper == p.nomeCampoAtivo)
            active = i;
        const int column = multi ? i : i + 1;
        if (column >= GridColumnCount)
            throw listIndexError(column);
        m_columnField[column] = i;
        if (column == grdAtivo)
            m_flagField = names[i];
        if (multi && upper == QLatin1String("SEL"))
            selection = i;
    }
    if (active >= 0)
        ComboBox1->removeItem(active);

    // The columns in use: as many as the field list holds (SEL counted in multi-select mode).
    const int n = ComboBox1->count();
    for (int c = 0; c < GridColumnCount; ++c) {
        if (c == grdAtivo)
            m_columnVisible[c] = false;
        else if (multi)
            m_columnVisible[c] = c < n;
        else
            m_columnVisible[c] = c >= 1 && c <= n;
    }
    // The grid shows one column per field: a field shows where its design column does.
    for (int i = 0; i < fields; ++i) {
        const int column = multi ? i : i + 1;
        cxGrid1->setColumnHidden(i, !m_columnVisible[column]);
        cxGrid1->setColumnCaption(i, column == grdColunSelecionado ? QString() : names[i]);
    }
    cxGrid1->setCheckColumn(0, multi);
    cxGrid1->setColumnFixedWidth(0, multi ? 41 : 0);
    cxGrid1->setColumnMinimumWidth(0, multi ? 0 : 50);
    cxGrid1->setColumnMinimumWidth(1, multi ? 50 : 0);
    cxGrid1->setColumnSizing(n > 3 ? DataGrid::ColumnSizing::Content : DataGrid::ColumnSizing::Stretch);

    if (multi && selection >= 0)
        ComboBox1->removeItem(selection);
}

void TF_PesquisaGlobal7Report::gatherResult(QStringList& result)
{
    auto textAt = [this](int field) {
        if (field < 0 || field >= cdsMain->fieldCount())
            throw listIndexError(field);
        return textOf(cdsMain->value(field), cdsMain->field(field).dataType());
    };
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        result << textAt(ResultField);
        return;
    }
    cdsMain->first();
    // A single row is the choice, ticked or not.
    if (cdsMain->recordCount() == 1) {
        result << textAt(ResultField + 1);
        return;
    }
    while (!cdsMain->eof()) {
        const QVariant sel = cdsMain->value(QStringLiteral("SEL"));
        if (!sel.isNull() && sel.toInt() == 1)
            result << textAt(ResultField + 1);
        cdsMain->next();
    }
}

void TF_PesquisaGlobal7Report::MontarConsultaBase()
{
    m_lines = QuerySections::layout(parametrosPesquisa.Sql, QString(), QStringLiteral("SELECT T.*  FROM ("), QStringLiteral(") T "));
    reopen();
}

void TF_PesquisaGlobal7Report::FormShow(QObject* Sender)
{
    const QScopedValueRollback<bool> running(m_showHandlerRunning, true);
    vAtualizandoCheck = false;
    setSituationBox(chkAtivos, true);
    setSituationBox(chkInativos, false);
    SearchDialog::FormShow(Sender);
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal7Report::setSituationBox(QCheckBox* box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    // The handler runs here rather than from the signal, so that its failure ends the show
    // handler as it would end a click.
    {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    if (box == chkAtivos)
        chkAtivosClick(box);
    else
        chkInativosClick(box);
}

void TF_PesquisaGlobal7Report::FormCloseQuery(QObject*, bool& CanClose)
{
    if (result() != QDialog::Accepted)
        LimparParametros();
    CanClose = true;
}

void TF_PesquisaGlobal7Report::done(int r)
{
    setResult(r);
    bool canClose = true;
    ApplicationErrors::guard([&] { FormCloseQuery(this, canClose); });
    if (canClose)
        QDialog::done(r);
}

void TF_PesquisaGlobal7Report::B_OKClick(QObject*)
{
    // The modal loop starts after the show handler and clears a result set inside it; the rows
    // of a search that runs are about to be replaced.
    if (m_showHandlerRunning || isSearching())
        return;
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal7Report::chkAtivosClick(QObject* Sender)
{
    situationSearch(Sender);
}

void TF_PesquisaGlobal7Report::chkInativosClick(QObject* Sender)
{
    situationSearch(Sender);
}

void TF_PesquisaGlobal7Report::situationSearch(QObject* Sender)
{
    // Also after a failed search: a later search of the user's may confirm again.
    vAtualizandoCheck = true;
    const auto done = qScopeGuard([this] { vAtualizandoCheck = false; });
    B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal7Report::B_LocalizaClick(QObject*)
{
    const QString& flag = parametrosPesquisa.nomeCampoAtivo;
    const bool situation = !pnlAtivo->isHidden();
    if (situation && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        Interaction::current().information(this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    MontarConsultaBase();
    QuerySections::search(m_lines, caseMode(), ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text());
    if (situation) {
        // After the ORDER BY marker, which is a comment: the line continues the WHERE clause.
        if (chkAtivos->isChecked() && chkInativos->isChecked())
            m_lines << QString();
        else
            m_lines << QStringLiteral(" AND ") + flag + (chkAtivos->isChecked() ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
    }
    reopen();
    if (vAtualizandoCheck || cdsMain->isEmpty())
        return;
    if (cdsMain->recordCount() >= 2) {
        // Several rows: the user picks. Nothing else of this command runs.
        cdsMain->first();
        cxGrid1->setCurrentRow(cxGrid1->gridModel()->gridRow(0));
        throw SilentAbort();
    }
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick(QObject*)
{
    if (!cdsMain->isActive() || cdsMain->isEmpty() || isSearching())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        cdsMain->edit();
        cdsMain->setValue(QStringLiteral("SEL"), 1);
        cdsMain->post();
    }
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(int row, int, bool selected, GridCellStyle& style) const
{
    if (selected) {
        style.background = CurrentRowBackground;
        style.text = Qt::white;
        return;
    }
    style.text = Qt::black;
    if (pnlAtivo->isHidden() || !cdsMain->isActive())
        return;
    // Inactive rows in red: the display text of the flag's column for the row is not "1".
    const Field* flag = cdsMain->findField(m_flagField);
    const int source = cxGrid1->gridModel()->sourceRow(row);
    const QString text = flag && source >= 0 ? cxGrid1->gridModel()->displayText(source, flag->index()) : QString();
    if (text != QLatin1String("1"))
        style.text = Qt::red;
}

void TF_PesquisaGlobal7Report::changeEveryTick(int (*change)(int sel))
{
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    const int remembered = cdsMain->recNo();
    const int sel = cdsMain->fieldByName(QStringLiteral("SEL")).index();
    // In the order the grid shows the rows, first to last.
    for (int row = 0; row < cxGrid1->rowCount(); ++row) {
        cdsMain->setRecNo(cxGrid1->gridModel()->sourceRow(row) + 1);
        const QVariant value = cdsMain->value(sel);
        cdsMain->edit();
        cdsMain->setValue(sel, change(value.isNull() ? 0 : value.toInt()));
        cdsMain->post();
    }
    cdsMain->setRecNo(remembered);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick(QObject*)
{
    changeEveryTick([](int) { return 1; });
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick(QObject*)
{
    changeEveryTick([](int) { return 0; });
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick(QObject*)
{
    changeEveryTick([](int sel) { return sel != 0 ? 0 : 1; });
}
