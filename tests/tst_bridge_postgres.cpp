// The statement bridge's PostgreSQL text, checked without a server: each statement the module
// sends (the report's, the code lists', the session's, the search dialogs' forms) translates to
// the text below, and PostgreSQL's own parser (libpg_query) takes that text. The SQLite side of
// the same statements beside it.

#include "DatabaseError.h"
#include "OracleCatalog.h"
#include "OracleTranslator.h"
#include "PostgresParser.h"
#include "PostgresForms.h"
#include "PreEmbarqueReportData.h"
#include "Query.h"
#include "SqlParser.h"
#include "SqliteForms.h"
#include "SubstituteCatalog.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"

#include <QtTest>

namespace {

// The report's statements as PreEmbarqueReportData sends them.
QString reportStatement(Query* PreEmbarqueReportData::*query)
{
    const PreEmbarqueReportData data(nullptr);
    return (data.*query)->sql();
}

// A block's calls, one statement each, or the query.
QString translate(const OracleCatalog& catalog, const QString& sql, const ServerForms& forms, bool postgres)
{
    const SqlStatement statement = SqlParser::parse(sql);
    if (statement.kind != SqlStatement::Kind::Block)
        return OracleTranslator(catalog, sql, forms).translateQuery(*statement.query).sql;
    QStringList steps;
    for (const SqlCall& call : statement.calls) {
        OracleTranslator translator(catalog, sql, forms);
        // The substitute's session runs the procedure itself, on the values of its arguments.
        steps << (postgres ? translator.translateCall(call).sql : translator.translateValues(call.args).sql);
    }
    return steps.join(QStringLiteral(";\n"));
}

} // namespace

class BridgePostgresTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    OracleCatalog m_sqlite;
    OracleCatalog m_postgres;

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        m_sqlite = SubstituteCatalog::read(m_fixture->db().sqlite());
        // The same tables as the server contract creates them on PostgreSQL.
        for (OracleCatalog::Table table : m_sqlite.tables()) {
            table.storageSql = PostgresForms::quoted(table.schema) + QLatin1Char('.') + PostgresForms::quoted(table.name);
            m_postgres.add(table);
        }
    }

    void translations_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<QString>("sqlite");
        const QString caller = QStringLiteral("select d.id_destino_abate codigo, d.descricao, d.sigla from tarvo_pec.destino_abate d");
        QTest::newRow("company list") << reportStatement(&PreEmbarqueReportData::Q_Empresa)
            << QStringLiteral("SELECT \"EMPRESA\".\"CODIGO_EMPRESA\" AS \"CODIGO_EMPRESA\", (NULLIF(concat('( ', "
                            "oracle_bridge.to_char_number(CAST(\"EMPRESA\".\"CODIGO_EMPRESA\" AS numeric), 'FM9909'), ') ', "
                            "\"EMPRESA\".\"RAZAO_SOCIAL\"), '')) COLLATE \"C\" AS \"RAZAO_SOCIAL\" FROM "
                            "\"TARVO_FIS\".\"EMPRESA\" AS \"EMPRESA\" WHERE "
                            "(\"TARVO\".\"PERMISSAO_EMPRESA\"(\"EMPRESA\".\"CODIGO_EMPRESA\") = 1) ORDER BY "
                            "(\"EMPRESA\".\"RAZAO_SOCIAL\") COLLATE \"C\" ASC NULLS LAST")
            << QStringLiteral("SELECT \"EMPRESA\".\"CODIGO_EMPRESA\" AS \"CODIGO_EMPRESA\", ora_concat('( ', "
                            "ora_to_char_number(\"EMPRESA\".\"CODIGO_EMPRESA\", 'FM9909'), ') ', \"EMPRESA\".\"RAZAO_SOCIAL\") "
                            "AS \"RAZAO_SOCIAL\" FROM \"tarvo_fis.empresa\" AS \"EMPRESA\" WHERE "
                            "(tarvo_permissao_empresa(\"EMPRESA\".\"CODIGO_EMPRESA\") = 1) ORDER BY \"EMPRESA\".\"RAZAO_SOCIAL\" "
                            "ASC NULLS LAST");
        QTest::newRow("destination list") << reportStatement(&PreEmbarqueReportData::Q_Destino)
            << QStringLiteral("SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"ID_DESTINO_ABATE\", (\"D\".\"DESCRICAO\") COLLATE \"C\" AS "
                            "\"DESCRICAO\", (\"D\".\"SIGLA\") COLLATE \"C\" AS \"SIGLA\" FROM \"TARVO_PEC\".\"DESTINO_ABATE\" AS "
                            "\"D\"")
            << QStringLiteral("SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"ID_DESTINO_ABATE\", \"D\".\"DESCRICAO\" AS \"DESCRICAO\", "
                            "\"D\".\"SIGLA\" AS \"SIGLA\" FROM \"tarvo_pec.destino_abate\" AS \"D\"");
        QTest::newRow("report rows") << reportStatement(&PreEmbarqueReportData::Q_Relatorio)
            << QStringLiteral("SELECT \"V\".\"TIPO\" AS \"TIPO\", \"V\".\"DESCRICAO_TIPO\" AS \"DESCRICAO_TIPO\", "
                            "\"V\".\"ESTABELECIMENTO\" AS \"ESTABELECIMENTO\", \"V\".\"LOCALIZACAO\" AS \"LOCALIZACAO\", "
                            "\"V\".\"SIF\" AS \"SIF\", \"V\".\"SEQUENCIAL_PRODUTO\" AS \"SEQUENCIAL_PRODUTO\", "
                            "\"V\".\"DESCRICAO_PRODUTO\" AS \"DESCRICAO_PRODUTO\", \"V\".\"ESPECIE_VOLUME\" AS "
                            "\"ESPECIE_VOLUME\", \"V\".\"DATA_PRODUCAO\" AS \"DATA_PRODUCAO\", "
                            "\"V\".\"CODIGO_RASTREABILIDADE\" AS \"CODIGO_RASTREABILIDADE\", \"V\".\"ID_DESTINO_ABATE\" AS "
                            "\"ID_DESTINO_ABATE\", \"V\".\"QUANTIDADE_CAIXA\" AS \"QUANTIDADE_CAIXA\", "
                            "\"V\".\"QUANTIDADE_CAIXA_TOTAL\" AS \"QUANTIDADE_CAIXA_TOTAL\", \"V\".\"PESO\" AS \"PESO\", "
                            "\"V\".\"PESO_TOTAL\" AS \"PESO_TOTAL\", (\"DT\".\"DESCRICAO\") COLLATE \"C\" AS "
                            "\"TITULO_RELATORIO\", (CAST(session_user AS text)) COLLATE \"C\" AS \"USUARIO\" FROM (SELECT "
                            "\"TIPO_RELATORIO\".\"TIPO\" AS \"TIPO\", (\"TIPO_RELATORIO\".\"DESCRICAO_TIPO\") COLLATE \"C\" AS "
                            "\"DESCRICAO_TIPO\", (\"G\".\"ESTABELECIMENTO\") COLLATE \"C\" AS \"ESTABELECIMENTO\", "
                            "(\"G\".\"LOCALIZACAO\") COLLATE \"C\" AS \"LOCALIZACAO\", (\"G\".\"SIF\") COLLATE \"C\" AS "
                            "\"SIF\", \"G\".\"SEQUENCIAL_PRODUTO\" AS \"SEQUENCIAL_PRODUTO\", (\"G\".\"DESCRICAO_PRODUTO\") "
                            "COLLATE \"C\" AS \"DESCRICAO_PRODUTO\", (\"G\".\"ESPECIE_VOLUME\") COLLATE \"C\" AS "
                            "\"ESPECIE_VOLUME\", \"G\".\"DATA_PRODUCAO\" AS \"DATA_PRODUCAO\", "
                            "(\"G\".\"CODIGO_RASTREABILIDADE\") COLLATE \"C\" AS \"CODIGO_RASTREABILIDADE\", "
                            "\"G\".\"ID_DESTINO_ABATE\" AS \"ID_DESTINO_ABATE\", \"G\".\"QUANTIDADE_CAIXA\" AS "
                            "\"QUANTIDADE_CAIXA\", \"G\".\"QUANTIDADE_CAIXA_TOTAL\" AS \"QUANTIDADE_CAIXA_TOTAL\", "
                            "\"G\".\"PESO\" AS \"PESO\", \"G\".\"PESO_TOTAL\" AS \"PESO_TOTAL\" FROM (SELECT "
                            "(\"EMP\".\"RAZAO_SOCIAL\") COLLATE \"C\" AS \"ESTABELECIMENTO\", "
                            "(NULLIF(concat(\"EMP\".\"CIDADE\", '-', \"EMP\".\"UF\"), '')) COLLATE \"C\" AS \"LOCALIZACAO\", "
                            "(NULLIF(concat('SIF ', oracle_bridge.number_text(CAST(\"EMP\".\"SIF\" AS numeric))), '')) COLLATE "
                            "\"C\" AS \"SIF\", \"PR\".\"SEQUENCIAL_PRODUTO\" AS \"SEQUENCIAL_PRODUTO\", (\"PR\".\"DESCRICAO\") "
                            "COLLATE \"C\" AS \"DESCRICAO_PRODUTO\", (\"PR\".\"ESPECIE_VOLUME\") COLLATE \"C\" AS "
                            "\"ESPECIE_VOLUME\", coalesce(\"L\".\"DATA_IMPRESSA\", coalesce(\"IT\".\"DATA_ETIQUETA\", "
                            "\"IL\".\"DATA_PRODUCAO\")) AS \"DATA_PRODUCAO\", (CASE WHEN \"PR\".\"TIPO_CLASSIFICACAO\" IS NOT "
                            "DISTINCT FROM 'CCO' THEN CASE WHEN \"L\".\"PRODUCAO\" IS NOT DISTINCT FROM 1 THEN "
                            "\"TARVO_PCP\".\"PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE\"(\"EMP\".\"CODIGO_EMPRESA\", "
                            "\"L\".\"CODIGO_SIF\", coalesce(\"L\".\"DATA_ABATE\", \"L\".\"DATA_PRODUCAO\")) ELSE "
                            "\"TARVO_PCP\".\"PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE\"(\"IT\".\"CODIGO_EMPRESA\", "
                            "\"IT\".\"RASTREABILIDADE\") END ELSE "
                            "\"TARVO_PCP\".\"PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE\"(\"IT\".\"CODIGO_EMPRESA\", "
                            "\"IT\".\"RASTREABILIDADE\") END) COLLATE \"C\" AS \"CODIGO_RASTREABILIDADE\", "
                            "coalesce(\"OV\".\"ID_DESTINO_ABATE\", \"IP\".\"ID_DESTINO_ABATE\") AS \"ID_DESTINO_ABATE\", "
                            "count(1) AS \"QUANTIDADE_CAIXA\", sum(count(1)) OVER (PARTITION BY \"PR\".\"DESCRICAO\") AS "
                            "\"QUANTIDADE_CAIXA_TOTAL\", sum(\"IL\".\"PESO\") AS \"PESO\", sum(sum(\"IL\".\"PESO\")) OVER "
                            "(PARTITION BY \"PR\".\"DESCRICAO\") AS \"PESO_TOTAL\" FROM \"TARVO_VEN\".\"ITEM_PEDIDO_LOTE\" AS "
                            "\"IL\" CROSS JOIN \"TARVO_VEN\".\"PRODUTO\" AS \"PR\" CROSS JOIN \"TARVO_MAT\".\"MATERIAL\" AS "
                            "\"MA\" CROSS JOIN \"TARVO_VEN\".\"ITEM_PEDIDO\" AS \"IP\" CROSS JOIN \"TARVO_VEN\".\"PEDIDO\" AS "
                            "\"P\" CROSS JOIN \"TARVO_FIS\".\"EMPRESA\" AS \"EMP\" LEFT JOIN \"TARVO_PCP\".\"LOTE_ENTRADA\" AS "
                            "\"L\" ON (\"IL\".\"ID_ITEM_PEDIDO_LOTE\" = \"L\".\"ID_ITEM_PEDIDO_LOTE\") LEFT JOIN "
                            "\"TARVO_PCP\".\"ITEM_TABELA_PCP\" AS \"IT\" ON (\"L\".\"ID_ITEM_TABELA_PCP\" = "
                            "\"IT\".\"ID_ITEM_TABELA_PCP\") LEFT JOIN \"TARVO_VEN\".\"ORDEM_VENDA\" AS \"OV\" ON "
                            "(\"OV\".\"ID_ORDEM_VENDA\" = \"IP\".\"ID_ORDEM_VENDA\") WHERE (\"P\".\"CODIGO_EMPRESA\" = "
                            "\"EMP\".\"CODIGO_EMPRESA\") AND (\"IP\".\"SEQUENCIAL_PEDIDO\" = \"P\".\"SEQUENCIAL_PEDIDO\") AND "
                            "(\"IL\".\"SEQUENCIAL_ITEM_PEDIDO\" = \"IP\".\"SEQUENCIAL_ITEM_PEDIDO\") AND "
                            "(\"PR\".\"SEQUENCIAL_PRODUTO\" = \"IL\".\"SEQUENCIAL_PRODUTO\") AND (\"MA\".\"CODIGO_MATERIAL\" = "
                            "\"PR\".\"CODIGO_MATERIAL\") AND (\"P\".\"CODIGO_EMPRESA\" = ?1) AND (\"P\".\"DATA_FATURAMENTO\" = "
                            "?2) AND (((?3 = 0) AND (\"P\".\"SEQUENCIAL_PEDIDO\" IS NOT NULL)) OR (\"P\".\"SEQUENCIAL_PEDIDO\" "
                            "= ?3)) GROUP BY \"PR\".\"SEQUENCIAL_PRODUTO\", coalesce(\"L\".\"DATA_IMPRESSA\", "
                            "coalesce(\"IT\".\"DATA_ETIQUETA\", \"IL\".\"DATA_PRODUCAO\")), "
                            "coalesce(\"OV\".\"ID_DESTINO_ABATE\", \"IP\".\"ID_DESTINO_ABATE\"), \"L\".\"PRODUCAO\", "
                            "\"L\".\"CODIGO_SIF\", coalesce(\"L\".\"DATA_ABATE\", \"L\".\"DATA_PRODUCAO\"), "
                            "\"IT\".\"CODIGO_EMPRESA\", \"IT\".\"RASTREABILIDADE\", \"PR\".\"DESCRICAO\", "
                            "\"PR\".\"ESPECIE_VOLUME\", \"PR\".\"TIPO_CLASSIFICACAO\", \"EMP\".\"CODIGO_EMPRESA\", "
                            "\"EMP\".\"RAZAO_SOCIAL\", \"EMP\".\"CIDADE\", \"EMP\".\"UF\", \"EMP\".\"SIF\") AS \"G\", (SELECT "
                            "1 AS \"TIPO\", ('Escala de Abate') COLLATE \"C\" AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS "
                            "\"DUMMY\") AS \"DUAL\" UNION SELECT 2 AS \"TIPO\", ('Relatório de Abate') COLLATE \"C\" AS "
                            "\"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" UNION SELECT 3 AS \"TIPO\", "
                            "('Sintese de Abate') COLLATE \"C\" AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS "
                            "\"DUAL\" UNION SELECT 4 AS \"TIPO\", ('Mapeamento de Camaras') COLLATE \"C\" AS "
                            "\"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" UNION SELECT 5 AS \"TIPO\", "
                            "('Verificação de pH PSO/PHS') COLLATE \"C\" AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") "
                            "AS \"DUAL\" UNION SELECT 6 AS \"TIPO\", ('Previsao da Desossa') COLLATE \"C\" AS "
                            "\"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" UNION SELECT 7 AS \"TIPO\", "
                            "('Mapeamento de Desossa') COLLATE \"C\" AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS "
                            "\"DUAL\" UNION SELECT 8 AS \"TIPO\", ('Mapemamento de Expedicao') COLLATE \"C\" AS "
                            "\"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" UNION SELECT 9 AS \"TIPO\", "
                            "('Sintese de Desossa (Producao)') COLLATE \"C\" AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS "
                            "\"DUMMY\") AS \"DUAL\" UNION SELECT 10 AS \"TIPO\", ('Conferencia de Expedicao') COLLATE \"C\" AS "
                            "\"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\") AS \"TIPO_RELATORIO\") AS \"V\", "
                            "\"TARVO_PEC\".\"DESTINO_ABATE\" AS \"DT\" WHERE (\"DT\".\"ID_DESTINO_ABATE\" = "
                            "\"V\".\"ID_DESTINO_ABATE\") AND (((?4 = 0) AND (\"V\".\"ID_DESTINO_ABATE\" IS NOT NULL)) OR "
                            "(\"V\".\"ID_DESTINO_ABATE\" = ?4)) ORDER BY (\"V\".\"DESCRICAO_PRODUTO\") COLLATE \"C\" ASC NULLS "
                            "LAST, \"V\".\"TIPO\" ASC NULLS LAST, (\"V\".\"CODIGO_RASTREABILIDADE\") COLLATE \"C\" ASC NULLS "
                            "LAST, \"V\".\"DATA_PRODUCAO\" ASC NULLS LAST, \"V\".\"SEQUENCIAL_PRODUTO\" ASC NULLS LAST, "
                            "\"V\".\"ID_DESTINO_ABATE\" ASC NULLS LAST, \"V\".\"QUANTIDADE_CAIXA\" ASC NULLS LAST, "
                            "\"V\".\"PESO\" ASC NULLS LAST")
            << QStringLiteral("SELECT \"V\".\"TIPO\" AS \"TIPO\", \"V\".\"DESCRICAO_TIPO\" AS \"DESCRICAO_TIPO\", "
                            "\"V\".\"ESTABELECIMENTO\" AS \"ESTABELECIMENTO\", \"V\".\"LOCALIZACAO\" AS \"LOCALIZACAO\", "
                            "\"V\".\"SIF\" AS \"SIF\", \"V\".\"SEQUENCIAL_PRODUTO\" AS \"SEQUENCIAL_PRODUTO\", "
                            "\"V\".\"DESCRICAO_PRODUTO\" AS \"DESCRICAO_PRODUTO\", \"V\".\"ESPECIE_VOLUME\" AS "
                            "\"ESPECIE_VOLUME\", \"V\".\"DATA_PRODUCAO\" AS \"DATA_PRODUCAO\", "
                            "\"V\".\"CODIGO_RASTREABILIDADE\" AS \"CODIGO_RASTREABILIDADE\", \"V\".\"ID_DESTINO_ABATE\" AS "
                            "\"ID_DESTINO_ABATE\", \"V\".\"QUANTIDADE_CAIXA\" AS \"QUANTIDADE_CAIXA\", "
                            "\"V\".\"QUANTIDADE_CAIXA_TOTAL\" AS \"QUANTIDADE_CAIXA_TOTAL\", \"V\".\"PESO\" AS \"PESO\", "
                            "\"V\".\"PESO_TOTAL\" AS \"PESO_TOTAL\", \"DT\".\"DESCRICAO\" AS \"TITULO_RELATORIO\", ora_user() "
                            "AS \"USUARIO\" FROM (SELECT \"TIPO_RELATORIO\".\"TIPO\" AS \"TIPO\", "
                            "\"TIPO_RELATORIO\".\"DESCRICAO_TIPO\" AS \"DESCRICAO_TIPO\", \"G\".\"ESTABELECIMENTO\" AS "
                            "\"ESTABELECIMENTO\", \"G\".\"LOCALIZACAO\" AS \"LOCALIZACAO\", \"G\".\"SIF\" AS \"SIF\", "
                            "\"G\".\"SEQUENCIAL_PRODUTO\" AS \"SEQUENCIAL_PRODUTO\", \"G\".\"DESCRICAO_PRODUTO\" AS "
                            "\"DESCRICAO_PRODUTO\", \"G\".\"ESPECIE_VOLUME\" AS \"ESPECIE_VOLUME\", \"G\".\"DATA_PRODUCAO\" AS "
                            "\"DATA_PRODUCAO\", \"G\".\"CODIGO_RASTREABILIDADE\" AS \"CODIGO_RASTREABILIDADE\", "
                            "\"G\".\"ID_DESTINO_ABATE\" AS \"ID_DESTINO_ABATE\", \"G\".\"QUANTIDADE_CAIXA\" AS "
                            "\"QUANTIDADE_CAIXA\", \"G\".\"QUANTIDADE_CAIXA_TOTAL\" AS \"QUANTIDADE_CAIXA_TOTAL\", "
                            "\"G\".\"PESO\" AS \"PESO\", \"G\".\"PESO_TOTAL\" AS \"PESO_TOTAL\" FROM (SELECT "
                            "\"EMP\".\"RAZAO_SOCIAL\" AS \"ESTABELECIMENTO\", ora_concat(\"EMP\".\"CIDADE\", '-', "
                            "\"EMP\".\"UF\") AS \"LOCALIZACAO\", ora_concat('SIF ', \"EMP\".\"SIF\") AS \"SIF\", "
                            "\"PR\".\"SEQUENCIAL_PRODUTO\" AS \"SEQUENCIAL_PRODUTO\", \"PR\".\"DESCRICAO\" AS "
                            "\"DESCRICAO_PRODUTO\", \"PR\".\"ESPECIE_VOLUME\" AS \"ESPECIE_VOLUME\", "
                            "ifnull(\"L\".\"DATA_IMPRESSA\", ifnull(\"IT\".\"DATA_ETIQUETA\", \"IL\".\"DATA_PRODUCAO\")) AS "
                            "\"DATA_PRODUCAO\", CASE WHEN \"PR\".\"TIPO_CLASSIFICACAO\" IS 'CCO' THEN CASE WHEN "
                            "\"L\".\"PRODUCAO\" IS 1 THEN tarvo_formata_cod_rastreabilidade(\"EMP\".\"CODIGO_EMPRESA\", "
                            "\"L\".\"CODIGO_SIF\", ifnull(\"L\".\"DATA_ABATE\", \"L\".\"DATA_PRODUCAO\")) ELSE "
                            "tarvo_reformata_cod_rastreabilidade(\"IT\".\"CODIGO_EMPRESA\", \"IT\".\"RASTREABILIDADE\") END "
                            "ELSE tarvo_reformata_cod_rastreabilidade(\"IT\".\"CODIGO_EMPRESA\", \"IT\".\"RASTREABILIDADE\") "
                            "END AS \"CODIGO_RASTREABILIDADE\", ifnull(\"OV\".\"ID_DESTINO_ABATE\", "
                            "\"IP\".\"ID_DESTINO_ABATE\") AS \"ID_DESTINO_ABATE\", count(1) AS \"QUANTIDADE_CAIXA\", "
                            "sum(count(1)) OVER (PARTITION BY \"PR\".\"DESCRICAO\") AS \"QUANTIDADE_CAIXA_TOTAL\", "
                            "sum(\"IL\".\"PESO\") AS \"PESO\", sum(sum(\"IL\".\"PESO\")) OVER (PARTITION BY "
                            "\"PR\".\"DESCRICAO\") AS \"PESO_TOTAL\" FROM \"tarvo_ven.item_pedido_lote\" AS \"IL\", "
                            "\"tarvo_ven.produto\" AS \"PR\", \"tarvo_mat.material\" AS \"MA\", \"tarvo_ven.item_pedido\" AS "
                            "\"IP\", \"tarvo_ven.pedido\" AS \"P\", \"tarvo_fis.empresa\" AS \"EMP\" LEFT JOIN "
                            "\"tarvo_pcp.lote_entrada\" AS \"L\" ON (\"IL\".\"ID_ITEM_PEDIDO_LOTE\" = "
                            "\"L\".\"ID_ITEM_PEDIDO_LOTE\") LEFT JOIN \"tarvo_pcp.item_tabela_pcp\" AS \"IT\" ON "
                            "(\"L\".\"ID_ITEM_TABELA_PCP\" = \"IT\".\"ID_ITEM_TABELA_PCP\") LEFT JOIN "
                            "\"tarvo_ven.ordem_venda\" AS \"OV\" ON (\"OV\".\"ID_ORDEM_VENDA\" = \"IP\".\"ID_ORDEM_VENDA\") "
                            "WHERE (\"P\".\"CODIGO_EMPRESA\" = \"EMP\".\"CODIGO_EMPRESA\") AND (\"IP\".\"SEQUENCIAL_PEDIDO\" = "
                            "\"P\".\"SEQUENCIAL_PEDIDO\") AND (\"IL\".\"SEQUENCIAL_ITEM_PEDIDO\" = "
                            "\"IP\".\"SEQUENCIAL_ITEM_PEDIDO\") AND (\"PR\".\"SEQUENCIAL_PRODUTO\" = "
                            "\"IL\".\"SEQUENCIAL_PRODUTO\") AND (\"MA\".\"CODIGO_MATERIAL\" = \"PR\".\"CODIGO_MATERIAL\") AND "
                            "(\"P\".\"CODIGO_EMPRESA\" = ?1) AND (\"P\".\"DATA_FATURAMENTO\" = ?2) AND (((?3 = 0) AND "
                            "(\"P\".\"SEQUENCIAL_PEDIDO\" IS NOT NULL)) OR (\"P\".\"SEQUENCIAL_PEDIDO\" = ?3)) GROUP BY "
                            "\"PR\".\"SEQUENCIAL_PRODUTO\", ifnull(\"L\".\"DATA_IMPRESSA\", ifnull(\"IT\".\"DATA_ETIQUETA\", "
                            "\"IL\".\"DATA_PRODUCAO\")), ifnull(\"OV\".\"ID_DESTINO_ABATE\", \"IP\".\"ID_DESTINO_ABATE\"), "
                            "\"L\".\"PRODUCAO\", \"L\".\"CODIGO_SIF\", ifnull(\"L\".\"DATA_ABATE\", \"L\".\"DATA_PRODUCAO\"), "
                            "\"IT\".\"CODIGO_EMPRESA\", \"IT\".\"RASTREABILIDADE\", \"PR\".\"DESCRICAO\", "
                            "\"PR\".\"ESPECIE_VOLUME\", \"PR\".\"TIPO_CLASSIFICACAO\", \"EMP\".\"CODIGO_EMPRESA\", "
                            "\"EMP\".\"RAZAO_SOCIAL\", \"EMP\".\"CIDADE\", \"EMP\".\"UF\", \"EMP\".\"SIF\") AS \"G\", (SELECT "
                            "1 AS \"TIPO\", 'Escala de Abate' AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" "
                            "UNION SELECT 2 AS \"TIPO\", 'Relatório de Abate' AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS "
                            "\"DUMMY\") AS \"DUAL\" UNION SELECT 3 AS \"TIPO\", 'Sintese de Abate' AS \"DESCRICAO_TIPO\" FROM "
                            "(SELECT 'X' AS \"DUMMY\") AS \"DUAL\" UNION SELECT 4 AS \"TIPO\", 'Mapeamento de Camaras' AS "
                            "\"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" UNION SELECT 5 AS \"TIPO\", "
                            "'Verificação de pH PSO/PHS' AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" "
                            "UNION SELECT 6 AS \"TIPO\", 'Previsao da Desossa' AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS "
                            "\"DUMMY\") AS \"DUAL\" UNION SELECT 7 AS \"TIPO\", 'Mapeamento de Desossa' AS \"DESCRICAO_TIPO\" "
                            "FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" UNION SELECT 8 AS \"TIPO\", 'Mapemamento de Expedicao' "
                            "AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" UNION SELECT 9 AS \"TIPO\", "
                            "'Sintese de Desossa (Producao)' AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\" "
                            "UNION SELECT 10 AS \"TIPO\", 'Conferencia de Expedicao' AS \"DESCRICAO_TIPO\" FROM (SELECT 'X' AS "
                            "\"DUMMY\") AS \"DUAL\") AS \"TIPO_RELATORIO\") AS \"V\", \"tarvo_pec.destino_abate\" AS \"DT\" "
                            "WHERE (\"DT\".\"ID_DESTINO_ABATE\" = \"V\".\"ID_DESTINO_ABATE\") AND (((?4 = 0) AND "
                            "(\"V\".\"ID_DESTINO_ABATE\" IS NOT NULL)) OR (\"V\".\"ID_DESTINO_ABATE\" = ?4)) ORDER BY "
                            "\"V\".\"DESCRICAO_PRODUTO\" ASC NULLS LAST, \"V\".\"TIPO\" ASC NULLS LAST, "
                            "\"V\".\"CODIGO_RASTREABILIDADE\" ASC NULLS LAST, \"V\".\"DATA_PRODUCAO\" ASC NULLS LAST, "
                            "\"V\".\"SEQUENCIAL_PRODUTO\" ASC NULLS LAST, \"V\".\"ID_DESTINO_ABATE\" ASC NULLS LAST, "
                            "\"V\".\"QUANTIDADE_CAIXA\" ASC NULLS LAST, \"V\".\"PESO\" ASC NULLS LAST");
        QTest::newRow("code list") << reportStatement(&PreEmbarqueReportData::Q_BuscaCodigoRastreabilidade)
            << QStringLiteral("SELECT DISTINCT (\"V\".\"CODIGO_RASTREABILIDADE\") COLLATE \"C\" AS \"CODIGO_RASTREABILIDADE\" "
                            "FROM (SELECT (CASE WHEN \"PR\".\"TIPO_CLASSIFICACAO\" IS NOT DISTINCT FROM 'CCO' THEN CASE WHEN "
                            "\"L\".\"PRODUCAO\" IS NOT DISTINCT FROM 1 THEN "
                            "\"TARVO_PCP\".\"PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE\"(\"EMP\".\"CODIGO_EMPRESA\", "
                            "\"L\".\"CODIGO_SIF\", coalesce(\"L\".\"DATA_ABATE\", \"L\".\"DATA_PRODUCAO\")) ELSE "
                            "\"TARVO_PCP\".\"PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE\"(\"IT\".\"CODIGO_EMPRESA\", "
                            "\"IT\".\"RASTREABILIDADE\") END ELSE "
                            "\"TARVO_PCP\".\"PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE\"(\"IT\".\"CODIGO_EMPRESA\", "
                            "\"IT\".\"RASTREABILIDADE\") END) COLLATE \"C\" AS \"CODIGO_RASTREABILIDADE\", "
                            "coalesce(\"OV\".\"ID_DESTINO_ABATE\", \"IP\".\"ID_DESTINO_ABATE\") AS \"ID_DESTINO_ABATE\" FROM "
                            "\"TARVO_VEN\".\"ITEM_PEDIDO_LOTE\" AS \"IL\" CROSS JOIN \"TARVO_VEN\".\"PRODUTO\" AS \"PR\" CROSS "
                            "JOIN \"TARVO_MAT\".\"MATERIAL\" AS \"MA\" CROSS JOIN \"TARVO_VEN\".\"ITEM_PEDIDO\" AS \"IP\" "
                            "CROSS JOIN \"TARVO_VEN\".\"PEDIDO\" AS \"P\" CROSS JOIN \"TARVO_FIS\".\"EMPRESA\" AS \"EMP\" LEFT "
                            "JOIN \"TARVO_PCP\".\"LOTE_ENTRADA\" AS \"L\" ON (\"IL\".\"ID_ITEM_PEDIDO_LOTE\" = "
                            "\"L\".\"ID_ITEM_PEDIDO_LOTE\") LEFT JOIN \"TARVO_PCP\".\"ITEM_TABELA_PCP\" AS \"IT\" ON "
                            "(\"L\".\"ID_ITEM_TABELA_PCP\" = \"IT\".\"ID_ITEM_TABELA_PCP\") LEFT JOIN "
                            "\"TARVO_VEN\".\"ORDEM_VENDA\" AS \"OV\" ON (\"OV\".\"ID_ORDEM_VENDA\" = "
                            "\"IP\".\"ID_ORDEM_VENDA\") WHERE (\"P\".\"CODIGO_EMPRESA\" = \"EMP\".\"CODIGO_EMPRESA\") AND "
                            "(\"IP\".\"SEQUENCIAL_PEDIDO\" = \"P\".\"SEQUENCIAL_PEDIDO\") AND "
                            "(\"IL\".\"SEQUENCIAL_ITEM_PEDIDO\" = \"IP\".\"SEQUENCIAL_ITEM_PEDIDO\") AND "
                            "(\"PR\".\"SEQUENCIAL_PRODUTO\" = \"IL\".\"SEQUENCIAL_PRODUTO\") AND (\"MA\".\"CODIGO_MATERIAL\" = "
                            "\"PR\".\"CODIGO_MATERIAL\") AND (\"P\".\"CODIGO_EMPRESA\" = ?1) AND (\"P\".\"DATA_FATURAMENTO\" = "
                            "?2) AND (\"PR\".\"SEQUENCIAL_PRODUTO\" = ?3) AND (((?4 = 0) AND (\"P\".\"SEQUENCIAL_PEDIDO\" IS "
                            "NOT NULL)) OR (\"P\".\"SEQUENCIAL_PEDIDO\" = ?4)) GROUP BY coalesce(\"L\".\"DATA_ABATE\", "
                            "\"L\".\"DATA_PRODUCAO\"), \"L\".\"CODIGO_SIF\", \"IT\".\"RASTREABILIDADE\", "
                            "\"IT\".\"CODIGO_EMPRESA\", coalesce(\"OV\".\"ID_DESTINO_ABATE\", \"IP\".\"ID_DESTINO_ABATE\"), "
                            "\"L\".\"PRODUCAO\", \"PR\".\"TIPO_CLASSIFICACAO\", \"EMP\".\"CODIGO_EMPRESA\") AS \"V\" WHERE "
                            "(((?5 = 0) AND (\"V\".\"ID_DESTINO_ABATE\" IS NOT NULL)) OR (\"V\".\"ID_DESTINO_ABATE\" = ?5)) "
                            "ORDER BY (\"V\".\"CODIGO_RASTREABILIDADE\") COLLATE \"C\" ASC NULLS LAST")
            << QStringLiteral("SELECT DISTINCT \"V\".\"CODIGO_RASTREABILIDADE\" AS \"CODIGO_RASTREABILIDADE\" FROM (SELECT CASE "
                            "WHEN \"PR\".\"TIPO_CLASSIFICACAO\" IS 'CCO' THEN CASE WHEN \"L\".\"PRODUCAO\" IS 1 THEN "
                            "tarvo_formata_cod_rastreabilidade(\"EMP\".\"CODIGO_EMPRESA\", \"L\".\"CODIGO_SIF\", "
                            "ifnull(\"L\".\"DATA_ABATE\", \"L\".\"DATA_PRODUCAO\")) ELSE "
                            "tarvo_reformata_cod_rastreabilidade(\"IT\".\"CODIGO_EMPRESA\", \"IT\".\"RASTREABILIDADE\") END "
                            "ELSE tarvo_reformata_cod_rastreabilidade(\"IT\".\"CODIGO_EMPRESA\", \"IT\".\"RASTREABILIDADE\") "
                            "END AS \"CODIGO_RASTREABILIDADE\", ifnull(\"OV\".\"ID_DESTINO_ABATE\", "
                            "\"IP\".\"ID_DESTINO_ABATE\") AS \"ID_DESTINO_ABATE\" FROM \"tarvo_ven.item_pedido_lote\" AS "
                            "\"IL\", \"tarvo_ven.produto\" AS \"PR\", \"tarvo_mat.material\" AS \"MA\", "
                            "\"tarvo_ven.item_pedido\" AS \"IP\", \"tarvo_ven.pedido\" AS \"P\", \"tarvo_fis.empresa\" AS "
                            "\"EMP\" LEFT JOIN \"tarvo_pcp.lote_entrada\" AS \"L\" ON (\"IL\".\"ID_ITEM_PEDIDO_LOTE\" = "
                            "\"L\".\"ID_ITEM_PEDIDO_LOTE\") LEFT JOIN \"tarvo_pcp.item_tabela_pcp\" AS \"IT\" ON "
                            "(\"L\".\"ID_ITEM_TABELA_PCP\" = \"IT\".\"ID_ITEM_TABELA_PCP\") LEFT JOIN "
                            "\"tarvo_ven.ordem_venda\" AS \"OV\" ON (\"OV\".\"ID_ORDEM_VENDA\" = \"IP\".\"ID_ORDEM_VENDA\") "
                            "WHERE (\"P\".\"CODIGO_EMPRESA\" = \"EMP\".\"CODIGO_EMPRESA\") AND (\"IP\".\"SEQUENCIAL_PEDIDO\" = "
                            "\"P\".\"SEQUENCIAL_PEDIDO\") AND (\"IL\".\"SEQUENCIAL_ITEM_PEDIDO\" = "
                            "\"IP\".\"SEQUENCIAL_ITEM_PEDIDO\") AND (\"PR\".\"SEQUENCIAL_PRODUTO\" = "
                            "\"IL\".\"SEQUENCIAL_PRODUTO\") AND (\"MA\".\"CODIGO_MATERIAL\" = \"PR\".\"CODIGO_MATERIAL\") AND "
                            "(\"P\".\"CODIGO_EMPRESA\" = ?1) AND (\"P\".\"DATA_FATURAMENTO\" = ?2) AND "
                            "(\"PR\".\"SEQUENCIAL_PRODUTO\" = ?3) AND (((?4 = 0) AND (\"P\".\"SEQUENCIAL_PEDIDO\" IS NOT "
                            "NULL)) OR (\"P\".\"SEQUENCIAL_PEDIDO\" = ?4)) GROUP BY ifnull(\"L\".\"DATA_ABATE\", "
                            "\"L\".\"DATA_PRODUCAO\"), \"L\".\"CODIGO_SIF\", \"IT\".\"RASTREABILIDADE\", "
                            "\"IT\".\"CODIGO_EMPRESA\", ifnull(\"OV\".\"ID_DESTINO_ABATE\", \"IP\".\"ID_DESTINO_ABATE\"), "
                            "\"L\".\"PRODUCAO\", \"PR\".\"TIPO_CLASSIFICACAO\", \"EMP\".\"CODIGO_EMPRESA\") AS \"V\" WHERE "
                            "(((?5 = 0) AND (\"V\".\"ID_DESTINO_ABATE\" IS NOT NULL)) OR (\"V\".\"ID_DESTINO_ABATE\" = ?5)) "
                            "ORDER BY \"V\".\"CODIGO_RASTREABILIDADE\" ASC NULLS LAST");
        QTest::newRow("company in force") << "select TARVO.PKG_TARVO.Get_Empresa EMPRESA from dual"
            << QStringLiteral("SELECT \"TARVO\".\"PKG_TARVO.GET_EMPRESA\"() AS \"EMPRESA\" FROM (SELECT 'X' AS \"DUMMY\") AS "
                            "\"DUAL\"")
            << QStringLiteral("SELECT tarvo_get_empresa() AS \"EMPRESA\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\"");
        QTest::newRow("server clock") << "SELECT SYSDATE \"Data\" FROM DUAL"
            << QStringLiteral("SELECT date_trunc('second', LOCALTIMESTAMP) AS \"Data\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\"")
            << QStringLiteral("SELECT ora_sysdate() AS \"Data\" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\"");
        QTest::newRow("company set") << "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END;"
            << QStringLiteral("SELECT \"TARVO\".\"PKG_TARVO.SET_EMPRESA\"(?1)")
            << QStringLiteral("SELECT ?1");
        QTest::newRow("session formats") << "BEGIN TARVO.SET_NLS_PARAMETERS; END;"
            << QStringLiteral("SELECT \"TARVO\".\"SET_NLS_PARAMETERS\"()")
            << QStringLiteral("SELECT NULL");
        QTest::newRow("search button: columns") << "SELECT * FROM (" + caller + ") WHERE ROWNUM = 0"
            << QStringLiteral("SELECT \"$v1\".\"CODIGO\" AS \"CODIGO\", \"$v1\".\"DESCRICAO\" AS \"DESCRICAO\", \"$v1\".\"SIGLA\" "
                            "AS \"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", (\"D\".\"DESCRICAO\") COLLATE "
                            "\"C\" AS \"DESCRICAO\", (\"D\".\"SIGLA\") COLLATE \"C\" AS \"SIGLA\" FROM "
                            "\"TARVO_PEC\".\"DESTINO_ABATE\" AS \"D\") AS \"$v1\" LIMIT CASE WHEN 0 = 1 THEN 1 ELSE 0 END")
            << QStringLiteral("SELECT \"$v1\".\"CODIGO\" AS \"CODIGO\", \"$v1\".\"DESCRICAO\" AS \"DESCRICAO\", \"$v1\".\"SIGLA\" "
                            "AS \"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", \"D\".\"DESCRICAO\" AS "
                            "\"DESCRICAO\", \"D\".\"SIGLA\" AS \"SIGLA\" FROM \"tarvo_pec.destino_abate\" AS \"D\") AS \"$v1\" "
                            "LIMIT CASE WHEN 0 = 1 THEN 1 ELSE 0 END");
        QTest::newRow("search button: key") << "SELECT * FROM (" + caller + ")WHERE \"CODIGO\" = :campo "
            << QStringLiteral("SELECT \"$v1\".\"CODIGO\" AS \"CODIGO\", \"$v1\".\"DESCRICAO\" AS \"DESCRICAO\", \"$v1\".\"SIGLA\" "
                            "AS \"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", (\"D\".\"DESCRICAO\") COLLATE "
                            "\"C\" AS \"DESCRICAO\", (\"D\".\"SIGLA\") COLLATE \"C\" AS \"SIGLA\" FROM "
                            "\"TARVO_PEC\".\"DESTINO_ABATE\" AS \"D\") AS \"$v1\" WHERE (\"$v1\".\"CODIGO\" = ?1)")
            << QStringLiteral("SELECT \"$v1\".\"CODIGO\" AS \"CODIGO\", \"$v1\".\"DESCRICAO\" AS \"DESCRICAO\", \"$v1\".\"SIGLA\" "
                            "AS \"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", \"D\".\"DESCRICAO\" AS "
                            "\"DESCRICAO\", \"D\".\"SIGLA\" AS \"SIGLA\" FROM \"tarvo_pec.destino_abate\" AS \"D\") AS \"$v1\" "
                            "WHERE (\"$v1\".\"CODIGO\" = ?1)");
        QTest::newRow("search dialog: containing, any case")
            << "SELECT * FROM (\n" + caller + "\n)\n/* Clausula WHERE */\nWHERE Upper(\"DESCRICAO\") LIKE '%CH%' \n/* Clausula ORDER BY */\nORDER BY \"DESCRICAO\" ASC"

            << QStringLiteral("SELECT \"$v1\".\"CODIGO\" AS \"CODIGO\", \"$v1\".\"DESCRICAO\" AS \"DESCRICAO\", \"$v1\".\"SIGLA\" "
                            "AS \"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", (\"D\".\"DESCRICAO\") COLLATE "
                            "\"C\" AS \"DESCRICAO\", (\"D\".\"SIGLA\") COLLATE \"C\" AS \"SIGLA\" FROM "
                            "\"TARVO_PEC\".\"DESTINO_ABATE\" AS \"D\") AS \"$v1\" WHERE (upper(\"$v1\".\"DESCRICAO\") LIKE "
                            "'%CH%' ESCAPE '') ORDER BY \"DESCRICAO\" ASC NULLS LAST")
            << QStringLiteral("SELECT \"$v1\".\"CODIGO\" AS \"CODIGO\", \"$v1\".\"DESCRICAO\" AS \"DESCRICAO\", \"$v1\".\"SIGLA\" "
                            "AS \"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", \"D\".\"DESCRICAO\" AS "
                            "\"DESCRICAO\", \"D\".\"SIGLA\" AS \"SIGLA\" FROM \"tarvo_pec.destino_abate\" AS \"D\") AS \"$v1\" "
                            "WHERE (ora_upper(\"$v1\".\"DESCRICAO\") LIKE '%CH%') ORDER BY \"DESCRICAO\" ASC NULLS LAST");
        QTest::newRow("search dialog: number equal")
            << "SELECT T.*  FROM (\n" + caller + "\n) T \n/* Clausula WHERE */\nWHERE \"CODIGO\" = '2' \n/* Clausula ORDER BY */"
            << QStringLiteral("SELECT \"T\".\"CODIGO\" AS \"CODIGO\", \"T\".\"DESCRICAO\" AS \"DESCRICAO\", \"T\".\"SIGLA\" AS "
                            "\"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", (\"D\".\"DESCRICAO\") COLLATE "
                            "\"C\" AS \"DESCRICAO\", (\"D\".\"SIGLA\") COLLATE \"C\" AS \"SIGLA\" FROM "
                            "\"TARVO_PEC\".\"DESTINO_ABATE\" AS \"D\") AS \"T\" WHERE (\"T\".\"CODIGO\" = '2')")
            << QStringLiteral("SELECT \"T\".\"CODIGO\" AS \"CODIGO\", \"T\".\"DESCRICAO\" AS \"DESCRICAO\", \"T\".\"SIGLA\" AS "
                            "\"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", \"D\".\"DESCRICAO\" AS "
                            "\"DESCRICAO\", \"D\".\"SIGLA\" AS \"SIGLA\" FROM \"tarvo_pec.destino_abate\" AS \"D\") AS \"T\" "
                            "WHERE (\"T\".\"CODIGO\" = '2')");
        QTest::newRow("search dialog: first rows")
            << "SELECT * FROM (" + caller + ") WHERE ROWNUM <= 100 AND \"SIGLA\" LIKE 'C_' ESCAPE '\\'"
            << QStringLiteral("SELECT \"$v1\".\"CODIGO\" AS \"CODIGO\", \"$v1\".\"DESCRICAO\" AS \"DESCRICAO\", \"$v1\".\"SIGLA\" "
                            "AS \"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", (\"D\".\"DESCRICAO\") COLLATE "
                            "\"C\" AS \"DESCRICAO\", (\"D\".\"SIGLA\") COLLATE \"C\" AS \"SIGLA\" FROM "
                            "\"TARVO_PEC\".\"DESTINO_ABATE\" AS \"D\") AS \"$v1\" WHERE (\"$v1\".\"SIGLA\" LIKE 'C_' ESCAPE "
                            "'\\') LIMIT GREATEST(CAST(100 AS INTEGER), 0)")
            << QStringLiteral("SELECT \"$v1\".\"CODIGO\" AS \"CODIGO\", \"$v1\".\"DESCRICAO\" AS \"DESCRICAO\", \"$v1\".\"SIGLA\" "
                            "AS \"SIGLA\" FROM (SELECT \"D\".\"ID_DESTINO_ABATE\" AS \"CODIGO\", \"D\".\"DESCRICAO\" AS "
                            "\"DESCRICAO\", \"D\".\"SIGLA\" AS \"SIGLA\" FROM \"tarvo_pec.destino_abate\" AS \"D\") AS \"$v1\" "
                            "WHERE (\"$v1\".\"SIGLA\" LIKE 'C_' ESCAPE '\\') LIMIT max(CAST(100 AS INTEGER), 0)");
    }

    void translations()
    {
        QFETCH(QString, oracle);
        QFETCH(QString, postgres);
        QFETCH(QString, sqlite);
        const QString toPostgres = translate(m_postgres, oracle, PostgresForms::instance(), true);
        const QString toSqlite = translate(m_sqlite, oracle, SqliteForms::instance(), false);
        QCOMPARE(toPostgres, postgres);
        QCOMPARE(toSqlite, sqlite);
        for (const QString& step : postgres.split(QStringLiteral(";\n")))
            QCOMPARE(PostgresParser::error(step), QString());
    }

    // The checker itself: a text PostgreSQL does not take is told apart.
    void parserRefuses()
    {
        QVERIFY(!PostgresParser::error(QStringLiteral("SELECT (1")).isEmpty());
        QVERIFY(!PostgresParser::error(QStringLiteral("SELECT 1 FROM DUAL WHERE ROWNUM <= 1 CONNECT BY")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(BridgePostgresTest)
#include "tst_bridge_postgres.moc"
