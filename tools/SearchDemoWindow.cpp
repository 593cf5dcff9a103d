#include "SearchDemoWindow.h"

#include "DataSetProvider.h"
#include "DataSource.h"
#include "GuardedConnect.h"
#include "Query.h"
#include "RowSet.h"
#include "TF_PesquisaGlobal7.h"
#include "TF_PesquisaGlobal7Report.h"
#include "TqvDBEdit.h"
#include "TqvPesquisa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

const QString SearchDemoWindow::ProductSql = QStringLiteral(
    "select sequencial_produto \"Código\", descricao \"Descrição\", especie_volume \"Embalagem\"\n"
    "from tarvo_ven.produto\n"
    "where tipo_classificacao = :classificacao");
const QString SearchDemoWindow::DestinationSql =
    QStringLiteral("select id_destino_abate \"Código\", descricao \"Destino\", sigla \"Sigla\" from tarvo_pec.destino_abate");
const QString SearchDemoWindow::FlaggedSql = QStringLiteral(
    "select sequencial_produto, descricao, tipo_classificacao, decode(tipo_classificacao, 'CCO', 1, 0) ativo "
    "from tarvo_ven.produto order by 1");
const QString SearchDemoWindow::MultiSql =
    QStringLiteral("select 0 sel, id_destino_abate, descricao, sigla from tarvo_pec.destino_abate order by 2");

namespace {

template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

SearchDemoWindow::SearchDemoWindow(Connection* connection, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchDemo"));
    setWindowTitle(QStringLiteral("Pesquisas"));

    // (a) A product code with its search button and description.
    auto* product = named(new QGroupBox(QStringLiteral("Produto"), this), QStringLiteral("gbProduto"));
    auto* productGrid = new QGridLayout(product);
    lblClassificacao = named(new QLabel(QStringLiteral("Classificação"), product), QStringLiteral("lblClassificacao"));
    cbClassificacao = named(new QComboBox(product), QStringLiteral("cbClassificacao"));
    cbClassificacao->addItems({QStringLiteral("CCO"), QStringLiteral("SCO")});
    lblProduto = named(new QLabel(QStringLiteral("Código"), product), QStringLiteral("lblProduto"));
    edtProduto = named(new QLineEdit(product), QStringLiteral("edtProduto"));
    edtProduto->setMaximumWidth(90);
    qvProduto = named(new TqvPesquisa(product), QStringLiteral("qvProduto"));
    lblDescricao = named(new QLabel(product), QStringLiteral("lblDescricao"));
    lblDescricao->setMinimumWidth(260);
    productGrid->addWidget(lblClassificacao, 0, 0);
    productGrid->addWidget(cbClassificacao, 0, 1, 1, 2);
    productGrid->addWidget(lblProduto, 1, 0);
    productGrid->addWidget(edtProduto, 1, 1);
    productGrid->addWidget(qvProduto, 1, 2);
    productGrid->addWidget(lblDescricao, 1, 3);
    productGrid->setColumnStretch(3, 1);

    TQuorvane* options = qvProduto->QuorvaneOptions();
    options->setConnection(connection);
    options->setSQL(ProductSql.split(QLatin1Char('\n')));
    options->setResult(1);
    options->setResultDesc(2);
    options->setDefault(2);
    options->setReturn(edtProduto);
    options->setDescription(lblDescricao);
    qvProduto->OnParam = [this](QObject* Sender) { qvProdutoParam(Sender); };

    // (b) Document edits bound to one row kept in memory.
    qryDocumentos = named(new Query(this), QStringLiteral("qryDocumentos"));
    qryDocumentos->setConnection(connection);
    qryDocumentos->setSql(QStringLiteral("select '123.456.789-09' cpf, '11.222.333/0001-81' cnpj from dual"));
    dspDocumentos = named(new DataSetProvider(this), QStringLiteral("dspDocumentos"));
    dspDocumentos->setDataSet(qryDocumentos);
    cdsDocumentos = named(new RowSet(this), QStringLiteral("cdsDocumentos"));
    cdsDocumentos->setProvider(dspDocumentos);
    cdsDocumentos->open();
    dtsDocumentos = named(new DataSource(this), QStringLiteral("dtsDocumentos"));
    dtsDocumentos->setDataSet(cdsDocumentos);

    auto* documents = named(new QGroupBox(QStringLiteral("Documentos"), this), QStringLiteral("gbDocumentos"));
    auto* documentGrid = new QGridLayout(documents);
    lblCPF = named(new QLabel(QStringLiteral("CPF"), documents), QStringLiteral("lblCPF"));
    edtCPF = named(new TqvDBEdit(documents), QStringLiteral("edtCPF"));
    lblCNPJ = named(new QLabel(QStringLiteral("CNPJ"), documents), QStringLiteral("lblCNPJ"));
    edtCNPJ = named(new TqvDBEdit(documents), QStringLiteral("edtCNPJ"));
    const struct
    {
        TqvDBEdit* edit;
        const char* field;
        TTipo kind;
    } bindings[] = {{edtCPF, "CPF", TTipo::Cpf}, {edtCNPJ, "CNPJ", TTipo::Cnpj}};
    for (const auto& b : bindings) {
        b.edit->setDataSource(dtsDocumentos);
        b.edit->setDataField(QLatin1String(b.field));
        b.edit->QuorvaneOptions()->setTypes(b.kind);
        b.edit->QuorvaneOptions()->setValidate(true);
    }
    documentGrid->addWidget(lblCPF, 0, 0);
    documentGrid->addWidget(edtCPF, 0, 1);
    documentGrid->addWidget(lblCNPJ, 1, 0);
    documentGrid->addWidget(edtCNPJ, 1, 1);

    // (c) The module-wide search dialogs.
    auto* dialogs = named(new QGroupBox(QStringLiteral("Pesquisas do módulo"), this), QStringLiteral("gbPesquisas"));
    auto* dialogGrid = new QGridLayout(dialogs);
    B_PesquisaGlobal7 = named(new QPushButton(QStringLiteral("Destino..."), dialogs), QStringLiteral("B_PesquisaGlobal7"));
    lblPesquisaGlobal7 = named(new QLabel(dialogs), QStringLiteral("lblPesquisaGlobal7"));
    B_PesquisaGlobal7Report =
        named(new QPushButton(QStringLiteral("Produto ativo..."), dialogs), QStringLiteral("B_PesquisaGlobal7Report"));
    lblPesquisaGlobal7Report = named(new QLabel(dialogs), QStringLiteral("lblPesquisaGlobal7Report"));
    B_PesquisaGlobal7Multi = named(new QPushButton(QStringLiteral("Destinos..."), dialogs), QStringLiteral("B_PesquisaGlobal7Multi"));
    lblPesquisaGlobal7Multi = named(new QLabel(dialogs), QStringLiteral("lblPesquisaGlobal7Multi"));
    dialogGrid->addWidget(B_PesquisaGlobal7, 0, 0);
    dialogGrid->addWidget(lblPesquisaGlobal7, 0, 1);
    dialogGrid->addWidget(B_PesquisaGlobal7Report, 1, 0);
    dialogGrid->addWidget(lblPesquisaGlobal7Report, 1, 1);
    dialogGrid->addWidget(B_PesquisaGlobal7Multi, 2, 0);
    dialogGrid->addWidget(lblPesquisaGlobal7Multi, 2, 1);
    dialogGrid->setColumnStretch(1, 1);
    guardedConnect(B_PesquisaGlobal7, &QPushButton::clicked, this, [this] { B_PesquisaGlobal7Click(B_PesquisaGlobal7); });
    guardedConnect(B_PesquisaGlobal7Report, &QPushButton::clicked, this,
                   [this] { B_PesquisaGlobal7ReportClick(B_PesquisaGlobal7Report); });
    guardedConnect(B_PesquisaGlobal7Multi, &QPushButton::clicked, this,
                   [this] { B_PesquisaGlobal7MultiClick(B_PesquisaGlobal7Multi); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(documents);
    layout->addWidget(dialogs);
    layout->addStretch();
    resize(520, layout->sizeHint().height());
}

SearchDemoWindow::~SearchDemoWindow() = default;

void SearchDemoWindow::qvProdutoParam(QObject*)
{
    qvProduto->QuorvaneOptions()->Params().ParamByName(QStringLiteral("classificacao")).setAsString(cbClassificacao->currentText());
}

void SearchDemoWindow::lookUpProduct(const QString& code)
{
    edtProduto->setText(code);
    qvProduto->QuorvaneOptions()->BuscaDescricao();
}

void SearchDemoWindow::B_PesquisaGlobal7Click(QObject*)
{
    if (!F_PesquisaGlobal7)
        throw std::runtime_error("O módulo não criou a pesquisa global.");
    const QVariant value = F_PesquisaGlobal7->Open(DestinationSql, 2, 2, 3, pgWordSearch, QString());
    lblPesquisaGlobal7->setText(value.isNull() ? QStringLiteral("(cancelado)") : value.toString());
}

void SearchDemoWindow::B_PesquisaGlobal7ReportClick(QObject*)
{
    if (!F_PesquisaGlobal7Report)
        throw std::runtime_error("O módulo não criou a pesquisa de seleção múltipla.");
    F_PesquisaGlobal7Report->parametrosPesquisa.Sql = FlaggedSql;
    F_PesquisaGlobal7Report->ResultField = 1;
    const std::optional<QStringList> chosen = F_PesquisaGlobal7Report->Open();
    lblPesquisaGlobal7Report->setText(chosen ? chosen->join(QStringLiteral(", ")) : QStringLiteral("(cancelado)"));
}

void SearchDemoWindow::B_PesquisaGlobal7MultiClick(QObject*)
{
    if (!F_PesquisaGlobal7Report)
        throw std::runtime_error("O módulo não criou a pesquisa de seleção múltipla.");
    F_PesquisaGlobal7Report->parametrosPesquisa.Sql = MultiSql;
    F_PesquisaGlobal7Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    F_PesquisaGlobal7Report->ResultField = 1;
    const std::optional<QStringList> chosen = F_PesquisaGlobal7Report->Open();
    lblPesquisaGlobal7Multi->setText(chosen ? chosen->join(QStringLiteral(", ")) : QStringLiteral("(cancelado)"));
}
