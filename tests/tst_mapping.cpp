// The traceability API's mapping tables: their sizes, lookups by key and their release.
// The rows themselves are read back with `preembarque mapping`.

#include "UMapeamentoDadosParaJSON.h"

#include <QtTest>

Q_DECLARE_METATYPE(TMapeamentoDadosParaJSON**)
Q_DECLARE_METATYPE(TJSONTipoCampo)

class MappingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { buildMapeamentos(); }
    void cleanup() { releaseMapeamentos(); }

    void typeOrdinalsAreFixed()
    {
        QCOMPARE(int(tpString), 0);
        QCOMPARE(int(tpMoney), 6);
        QCOMPARE(sizeof(TJSONTipoCampo), size_t(1));
    }

    void tablesInBuildingOrder()
    {
        QStringList names;
        QList<int> counts;
        for (const auto& table : mapeamentos()) {
            names << table.first;
            counts << table.second->count();
        }
        QCOMPARE(names, (QStringList{"MapeamentoLoteAbate", "MapeamentoNotaFiscal", "MapeamentoClassificacaoAnimal",
                                     "MapeamentoCarcacaPesoLote", "MapeamentoCarcacaPeso", "MapeamentoCarcacaLote",
                                     "MapeamentoLoteFornecedor", "MapeamentoLadoCarcaca"}));
        QCOMPARE(counts, (QList<int>{36, 3, 23, 5, 4, 4, 8, 4}));
        for (const auto& table : mapeamentos()) {
            for (const auto& item : table.second->items())
                QCOMPARE(item.first, item.second->NomeColunaDataSet());
        }
    }

    void blankKeyFiveTimesLookupFindsTheFirst()
    {
        QStringList blankFields;
        int row = 0;
        QList<int> rows;
        for (const auto& item : MapeamentoLoteAbate->items()) {
            ++row;
            if (item.first == QLatin1String(" ")) {
                rows << row;
                blankFields << item.second->NomeColunaAPI();
            }
        }
        QCOMPARE(rows, (QList<int>{7, 8, 9, 11, 35}));
        QCOMPARE(MapeamentoLoteAbate->find(QStringLiteral(" "))->NomeColunaAPI(), QStringLiteral("faz_num_lar_lau"));
        QCOMPARE(blankFields.last(), QStringLiteral("dt_alteracao_escala"));
    }

    void lookups_data()
    {
        QTest::addColumn<TMapeamentoDadosParaJSON**>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("api");
        QTest::addColumn<TJSONTipoCampo>("tipo");
        QTest::newRow("DATA_ABATE, slaughter lot") << &MapeamentoLoteAbate << "DATA_ABATE" << "dt_abate" << tpDate;
        QTest::newRow("DATA_ABATE, carcass with weight and lot") << &MapeamentoCarcacaPesoLote << "DATA_ABATE" << "in_dt_abate" << tpDate;
        QTest::newRow("DATA_ABATE, carcass with weight") << &MapeamentoCarcacaPeso << "DATA_ABATE" << "in_dt_abate" << tpDate;
        QTest::newRow("DATA_ABATE, carcass with lot") << &MapeamentoCarcacaLote << "DATA_ABATE" << "in_dt_abate" << tpDate;
        QTest::newRow("SEQUENCIA as text") << &MapeamentoLoteAbate << "SEQUENCIA" << "nr_escala_abate" << tpString;
        QTest::newRow("SEQUENCIA as integer") << &MapeamentoCarcacaPeso << "SEQUENCIA" << "in_nr_sequencial" << tpInteger;
        QTest::newRow("ID_LOTE_VERIDAN, slaughter lot") << &MapeamentoLoteAbate << "ID_LOTE_VERIDAN" << "nr_lote_abate" << tpString;
        QTest::newRow("ID_LOTE_VERIDAN, carcass with lot") << &MapeamentoCarcacaLote << "ID_LOTE_VERIDAN" << "in_nr_lote_abate" << tpString;
        QTest::newRow("in_dif maps to itself") << &MapeamentoClassificacaoAnimal << "in_dif" << "in_dif" << tpString;
        QTest::newRow("lower-case data_abate") << &MapeamentoClassificacaoAnimal << "data_abate" << "in_dt_abate" << tpDate;
        QTest::newRow("lower-case data_abate, supplier") << &MapeamentoLoteFornecedor << "data_abate" << "v_dt_abate" << tpDate;
        QTest::newRow("dt_abate, carcass side") << &MapeamentoLadoCarcaca << "dt_abate" << "in_dt_abate" << tpDate;
        QTest::newRow("a decimal number") << &MapeamentoClassificacaoAnimal << "id_destino_mercado" << "in_id_destino_mercado" << tpNumeric;
    }

    void lookups()
    {
        QFETCH(TMapeamentoDadosParaJSON**, table);
        QFETCH(QString, key);
        QFETCH(QString, api);
        QFETCH(TJSONTipoCampo, tipo);
        const TDeDadosParaJSON* entry = (*table)->find(key);
        QVERIFY(entry);
        QCOMPARE(entry->NomeColunaAPI(), api);
        QCOMPARE(entry->TipoDoCampoJSON(), tipo);
    }

    void keysKeepTheirLetterCase()
    {
        QVERIFY(!MapeamentoClassificacaoAnimal->find(QStringLiteral("DATA_ABATE")));
        QVERIFY(!MapeamentoLoteAbate->find(QStringLiteral("data_abate")));
        QVERIFY(!MapeamentoLadoCarcaca->find(QStringLiteral("data_abate")));
    }

    void releaseClearsEveryReferenceAndCanBeRepeated()
    {
        releaseMapeamentos();
        for (const auto& table : mapeamentos())
            QVERIFY2(!table.second, qPrintable(table.first));
        releaseMapeamentos(); // tables already released are skipped
        buildMapeamentos();
        QCOMPARE(MapeamentoLadoCarcaca->count(), 4);
    }
};

QTEST_GUILESS_MAIN(MappingTest)
#include "tst_mapping.moc"
