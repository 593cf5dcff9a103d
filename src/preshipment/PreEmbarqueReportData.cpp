#include "PreEmbarqueReportData.h"

#include "Connection.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "BufferedCursor.h"
#include "DriverCursor.h"
#include "PreEmbarqueReportFetch.h"
#include "Query.h"
#include "RowSet.h"

namespace {

// The statements as the form resource holds them; program tags go to the server as written.
// The company's code is a NUMBER(4): the mask "09" of the form overflowed into "(###)" for a
// code of three or four digits, so the code is written whole, two digits at least, after the
// blank the sign position left before the small codes ("( 01)", "( 105)").
const char* const empresaSql =
    "select /*PRG# 8469*/ codigo_empresa,\n"
    "       '( '||to_char(codigo_empresa,'FM9909')||') '||razao_social razao_social\n"
    "  from tarvo_fis.empresa\n"
    " where TARVO.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1\n"
    " order by empresa.razao_social";

const char* const destinoSql =
    "select /*PRG# 8469*/ d.id_destino_abate, d.descricao, d.sigla\n"
    "  from tarvo_pec.destino_abate d";

// The traceability code of a box, shared by the report and the code list.
#define CODIGO_RASTREABILIDADE                                                                                         \
    "DECODE(pr.tipo_classificacao,'CCO',DECODE(l.producao,1,tarvo_pcp.pkg_parametros.FORMATA_COD_RASTREABILIDADE("      \
    "emp.codigo_empresa, l.codigo_sif ,nvl(l.data_abate,l.data_producao)),tarvo_pcp.pkg_parametros."                   \
    "REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)),tarvo_pcp.pkg_parametros."                  \
    "REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)) codigo_rastreabilidade"

#define FONTES                                                                                                          \
    "       from tarvo_ven.item_pedido_lote il,\n"                                                                     \
    "            tarvo_ven.produto pr,\n"                                                                              \
    "            tarvo_mat.material ma,\n"                                                                             \
    "            tarvo_ven.item_pedido ip,\n"                                                                          \
    "            tarvo_pcp.lote_entrada l,\n"                                                                          \
    "            tarvo_pcp.item_tabela_pcp it,\n"                                                                      \
    "            tarvo_ven.ordem_venda ov,\n"                                                                          \
    "            tarvo_ven.pedido p,\n"                                                                                \
    "            tarvo_fis.empresa emp"

#define CONDICOES                                                                                                       \
    "      where p.codigo_empresa = emp.codigo_empresa\n"                                                              \
    "        and ip.sequencial_pedido = p.sequencial_pedido\n"                                                         \
    "        and il.sequencial_item_pedido = ip.sequencial_item_pedido\n"                                              \
    "        and pr.sequencial_produto = il.sequencial_produto\n"                                                      \
    "        and ma.codigo_material = pr.codigo_material\n"                                                            \
    "        and il.id_item_pedido_lote = l.id_item_pedido_lote (+)\n"                                                 \
    "        and l.id_item_tabela_pcp = it.id_item_tabela_pcp (+)\n"                                                   \
    "        and ov.id_ordem_venda(+) = ip.id_ordem_venda\n"                                                           \
    "        and p.codigo_empresa = :codigo_empresa\n"                                                                 \
    "        and p.data_faturamento = :data\n"

// The order and destination filters, where 0 stands for all, are written as "0 given and a key,
// or this key" instead of "key = DECODE(:filter, 0, key, :filter)": the same rows (a key equals
// itself unless it is null), but with 0 given PostgreSQL drops the first form from the plan, while
// the second leaves "key = key". Outside row-level security the planner reads that as "key is not
// null"; under the companies' policies it may not, and takes it for a match on one key value in
// as many as the column holds: on a large day it expected one order where there were five, and
// read the day's boxes once per order for the code list of every product.
#define FILTRO_PEDIDO                                                                                                   \
    "        and ((:sequencial_pedido = 0 and p.sequencial_pedido is not null) or p.sequencial_pedido = :sequencial_pedido)\n"
#define FILTRO_DESTINO                                                                                                  \
    "((:id_destino_abate = 0 and v.id_destino_abate is not null) or v.id_destino_abate = :id_destino_abate)\n"

// The boxes of the day are grouped once, and only the groups are repeated for each of the ten
// report types: joining every box with the types before grouping made ten rows of each box to
// group, and a large day (200,000 boxes, under 200 groups) spent its time there. A group's
// traceability code is worked out once, from the group's own columns. The totals of a product
// are the same for every type, so they are summed over the groups before the types multiply
// them; as before, over every destination, ahead of the destination filter.
// The keys that tell groups apart come first in GROUP BY, the company's (one company per report)
// last: the boxes are sorted by them.
// The types are joined by UNION, not UNION ALL: the ten rows differ anyway, and the substitute's
// SQLite pulls a UNION ALL list up into the query around it, one copy of that query per type,
// each grouping the boxes again; a UNION list stays a list of ten rows, on every server.
const char* const relatorioSql =
    "SELECT /*PRG#8466*/ v.*, dt.descricao titulo_relatorio, user usuario\n"
    "  FROM (select tipo_relatorio.tipo,\n"
    "               tipo_relatorio.descricao_tipo,\n"
    "               g.estabelecimento,\n"
    "               g.localizacao,\n"
    "               g.sif,\n"
    "               g.sequencial_produto,\n"
    "               g.descricao_produto,\n"
    "               g.especie_volume,\n"
    "               g.data_producao,\n"
    "               g.codigo_rastreabilidade,\n"
    "               g.id_destino_abate,\n"
    "               g.quantidade_caixa,\n"
    "               g.quantidade_caixa_total,\n"
    "               g.peso,\n"
    "               g.peso_total\n"
    "          from (select emp.razao_social estabelecimento,\n"
    "                       emp.cidade||'-'||emp.uf localizacao,\n"
    "                       'SIF ' || emp.sif sif,\n"
    "                       pr.sequencial_produto,\n"
    "                       pr.descricao descricao_produto,\n"
    "                       pr.especie_volume,\n"
    "                       NVL(L.data_impressa, nvl(it.data_etiqueta,il.data_producao)) data_producao,\n"
    "                       " CODIGO_RASTREABILIDADE ",\n"
    "                       nvl(ov.id_destino_abate, ip.id_destino_abate) id_destino_abate,\n"
    "                       count(1) quantidade_caixa,\n"
    "                       sum(count(1)) over(partition by pr.descricao) quantidade_caixa_total,\n"
    "                       SUM(il.peso) peso,\n"
    "                       SUM(SUM(il.peso)) over(partition by pr.descricao) peso_total\n"
    FONTES "\n"
    CONDICOES
    FILTRO_PEDIDO
    "                 group by pr.sequencial_produto, NVL(L.data_impressa, nvl(it.data_etiqueta,il.data_producao)),\n"
    "                          nvl(ov.id_destino_abate, ip.id_destino_abate), l.producao, l.codigo_sif,\n"
    "                          nvl(l.data_abate,l.data_producao), it.codigo_empresa, it.rastreabilidade, pr.descricao,\n"
    "                          pr.especie_volume, pr.tipo_classificacao, emp.codigo_empresa, emp.razao_social, emp.cidade,\n"
    "                          emp.uf, emp.sif) g,\n"
    "               (select 1 tipo, 'Escala de Abate' descricao_tipo from dual union\n"
    "                select 2 tipo, 'Relatório de Abate' descricao_tipo from dual union\n"
    "                select 3 tipo, 'Sintese de Abate' descricao_tipo from dual union\n"
    "                select 4 tipo, 'Mapeamento de Camaras' descricao_tipo from dual union\n"
    "                select 5 tipo, 'Verificação de pH PSO/PHS' descricao_tipo from dual union\n"
    "                select 6 tipo, 'Previsao da Desossa' descricao_tipo from dual union\n"
    "                select 7 tipo, 'Mapeamento de Desossa' descricao_tipo from dual union\n"
    "                select 8 tipo, 'Mapemamento de Expedicao' descricao_tipo from dual union\n"
    "                select 9 tipo, 'Sintese de Desossa (Producao)' descricao_tipo from dual union\n"
    "                select 10 tipo, 'Conferencia de Expedicao' descricao_tipo from dual) tipo_relatorio) v,\n"
    "       tarvo_pec.destino_abate dt\n"
    " WHERE dt.id_destino_abate = v.id_destino_abate\n"
    "   and " FILTRO_DESTINO
    // After the report's own keys, the rest of the row: rows with equal keys (one code shipped to two
    // destinations, two lots that give one code) come in one order on every server, and each page
    // starts with the same row.
    " ORDER BY v.descricao_produto, v.tipo, v.codigo_rastreabilidade, v.data_producao,\n"
    "          v.sequencial_produto, v.id_destino_abate, v.quantidade_caixa, v.peso";

// The boxes of a product are grouped by what their code is made of, and the code is worked out
// once per group instead of once per box.
const char* const codigosSql =
    "SELECT DISTINCT v.codigo_rastreabilidade\n"
    "  FROM (select " CODIGO_RASTREABILIDADE ",\n"
    "               nvl(ov.id_destino_abate, ip.id_destino_abate) id_destino_abate\n"
    FONTES "\n"
    CONDICOES
    "        and pr.sequencial_produto = :sequencial_produto\n"
    FILTRO_PEDIDO
    "      group by nvl(l.data_abate,l.data_producao), l.codigo_sif, it.rastreabilidade, it.codigo_empresa,\n"
    "               nvl(ov.id_destino_abate, ip.id_destino_abate), l.producao, pr.tipo_classificacao, emp.codigo_empresa\n"
    "       ) v\n"
    " WHERE " FILTRO_DESTINO
    " ORDER BY v.codigo_rastreabilidade";

#undef CODIGO_RASTREABILIDADE
#undef FONTES
#undef CONDICOES
#undef FILTRO_PEDIDO
#undef FILTRO_DESTINO

const char* const filterParams[] = {"codigo_empresa", "data", "id_destino_abate", "sequencial_pedido"};

} // namespace

PreEmbarqueReportData::PreEmbarqueReportData(Connection* connection, QObject* parent)
    : QObject(parent)
    , Q_Empresa(new Query(this))
    , dsp_Empresa(new DataSetProvider(this))
    , cds_Empresa(new RowSet(this))
    , ds_Empresa(new DataSource(this))
    , Q_Destino(new Query(this))
    , dsp_Destino(new DataSetProvider(this))
    , cds_Destino(new RowSet(this))
    , ds_Destino(new DataSource(this))
    , Q_Relatorio(new Query(this))
    , dsp_Relatorio(new DataSetProvider(this))
    , cds_Relatorio(new RowSet(this))
    , DS_Relatorio(new DataSource(this))
    , Q_BuscaCodigoRastreabilidade(new Query(this))
{
    struct Chain
    {
        const char* name;
        Query* query;
        DataSetProvider* provider;
        RowSet* rows;
        DataSource* source;
        const char* sql;
    };
    const Chain chains[] = {
        {"Empresa", Q_Empresa, dsp_Empresa, cds_Empresa, ds_Empresa, empresaSql},
        {"Destino", Q_Destino, dsp_Destino, cds_Destino, ds_Destino, destinoSql},
        {"Relatorio", Q_Relatorio, dsp_Relatorio, cds_Relatorio, DS_Relatorio, relatorioSql},
    };
    for (const Chain& c : chains) {
        const QString name = QLatin1String(c.name);
        c.query->setObjectName(QStringLiteral("Q_") + name);
        c.query->setConnection(connection);
        c.query->setSql(QString::fromUtf8(c.sql));
        c.provider->setObjectName(QStringLiteral("dsp_") + name);
        c.provider->setDataSet(c.query);
        c.rows->setObjectName(QStringLiteral("cds_") + name);
        c.rows->setProvider(c.provider);
        c.source->setObjectName(QStringLiteral("ds_") + name);
        c.source->setDataSet(c.rows);
    }
    DS_Relatorio->setObjectName(QStringLiteral("DS_Relatorio"));
    // The report never writes back: key fields only.
    dsp_Relatorio->setUpdateMode(DataSetProvider::UpdateMode::WhereKeyOnly);

    Q_BuscaCodigoRastreabilidade->setObjectName(QStringLiteral("Q_BuscaCodigoRastreabilidade"));
    Q_BuscaCodigoRastreabilidade->setConnection(connection);
    Q_BuscaCodigoRastreabilidade->setSql(QString::fromUtf8(codigosSql));
    for (Query* q : {Q_Relatorio, Q_BuscaCodigoRastreabilidade}) {
        for (const Query::Param& p : q->params())
            q->setParamType(p.name, p.name == QLatin1String("data") ? Query::ParamType::Date : Query::ParamType::Float);
    }
    Q_BuscaCodigoRastreabilidade->setParamValue(QStringLiteral("sequencial_produto"), 0.0);
}

QStringList PreEmbarqueReportData::reportFieldNames()
{
    return {QStringLiteral("TIPO"),
            QStringLiteral("DESCRICAO_TIPO"),
            QStringLiteral("ESTABELECIMENTO"),
            QStringLiteral("LOCALIZACAO"),
            QStringLiteral("SIF"),
            QStringLiteral("SEQUENCIAL_PRODUTO"),
            QStringLiteral("DESCRICAO_PRODUTO"),
            QStringLiteral("ESPECIE_VOLUME"),
            QStringLiteral("DATA_PRODUCAO"),
            QStringLiteral("CODIGO_RASTREABILIDADE"),
            QStringLiteral("ID_DESTINO_ABATE"),
            QStringLiteral("QUANTIDADE_CAIXA"),
            QStringLiteral("QUANTIDADE_CAIXA_TOTAL"),
            QStringLiteral("PESO"),
            QStringLiteral("PESO_TOTAL"),
            QStringLiteral("TITULO_RELATORIO"),
            QStringLiteral("USUARIO")};
}

void PreEmbarqueReportData::bindReport(const QVariant& codigoEmpresa, const QVariant& data, const QVariant& idDestinoAbate,
                                       const QVariant& sequencialPedido)
{
    Q_Relatorio->setParamValue(QStringLiteral("codigo_empresa"), codigoEmpresa);
    Q_Relatorio->setParamValue(QStringLiteral("data"), data);
    Q_Relatorio->setParamValue(QStringLiteral("id_destino_abate"), idDestinoAbate);
    Q_Relatorio->setParamValue(QStringLiteral("sequencial_pedido"), sequencialPedido);
}

void PreEmbarqueReportData::loadReport()
{
    m_codes.clear();
    cds_Relatorio->close();
    cds_Relatorio->open();
}

std::unique_ptr<PreEmbarqueReportFetch> PreEmbarqueReportData::reportFetch() const
{
    BindList codesBinds = Q_BuscaCodigoRastreabilidade->binds();
    for (auto& bind : codesBinds) {
        for (const char* name : filterParams) {
            if (bind.first == QLatin1String(name))
                bind.second = Q_Relatorio->paramValue(bind.first);
        }
    }
    return std::make_unique<PreEmbarqueReportFetch>(Q_Relatorio->sql(), Q_Relatorio->binds(), Q_BuscaCodigoRastreabilidade->sql(),
                                                    std::move(codesBinds));
}

void PreEmbarqueReportData::takeReport(PreEmbarqueReportFetch& fetched)
{
    m_codes.clear();
    cds_Relatorio->close();
    cds_Relatorio->open(fetched.takeRows());
    m_codes = fetched.takeCodes();
}

QStringList PreEmbarqueReportData::loadCodes(double sequencialProduto)
{
    for (const char* name : filterParams) {
        const QString p = QLatin1String(name);
        Q_BuscaCodigoRastreabilidade->setParamValue(p, Q_Relatorio->paramValue(p));
    }
    Q_BuscaCodigoRastreabilidade->setParamValue(QStringLiteral("sequencial_produto"), sequencialProduto);
    const auto read = m_codes.find(sequencialProduto);
    if (read != m_codes.end())
        return read->second;
    std::unique_ptr<DriverCursor> cursor = Q_BuscaCodigoRastreabilidade->openCursor();
    QStringList codes;
    std::vector<QVariant> row;
    while (cursor->fetch(row))
        codes << row.at(0).toString();
    return codes;
}

bool PreEmbarqueReportData::listsCompany(double codigoEmpresa) const
{
    cds_Empresa->fetchAll();
    for (int row = 0; row < cds_Empresa->recordCount(); ++row) {
        if (cds_Empresa->valueAt(row, 0).toDouble() == codigoEmpresa)
            return true;
    }
    return false;
}

bool PreEmbarqueReportData::companyExists(double codigoEmpresa) const
{
    std::unique_ptr<DriverCursor> cursor = Q_Empresa->connection()->execute(
        QStringLiteral("select count(1) from tarvo_fis.empresa where codigo_empresa = :codigo_empresa"),
        {{QStringLiteral("codigo_empresa"), codigoEmpresa}});
    std::vector<QVariant> row;
    return cursor->fetch(row) && row.at(0).toDouble() > 0;
}
