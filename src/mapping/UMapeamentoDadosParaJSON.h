#pragma once

#include "UDeDadosParaJSON.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A mapping table: (key, entry) pairs in insertion order, duplicates kept. The key is the
// dataset column name. The table does not own its entries: releaseMapeamentos() frees them.
class TMapeamentoDadosParaJSON
{
public:
    using Item = std::pair<QString, TDeDadosParaJSON*>;

    void add(const QString& key, TDeDadosParaJSON* entry) { m_items.emplace_back(key, entry); }
    // The first entry under the key (compared exactly), or null.
    TDeDadosParaJSON* find(const QString& key) const;
    const std::vector<Item>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }

private:
    friend void releaseMapeamentos();
    std::vector<Item> m_items;
};

// The vocabulary of the external traceability API, built at load and released at unload.
extern TMapeamentoDadosParaJSON* MapeamentoLoteAbate;
extern TMapeamentoDadosParaJSON* MapeamentoNotaFiscal;
extern TMapeamentoDadosParaJSON* MapeamentoClassificacaoAnimal;
extern TMapeamentoDadosParaJSON* MapeamentoCarcacaPesoLote;
extern TMapeamentoDadosParaJSON* MapeamentoCarcacaPeso;
extern TMapeamentoDadosParaJSON* MapeamentoCarcacaLote;
extern TMapeamentoDadosParaJSON* MapeamentoLoteFornecedor;
extern TMapeamentoDadosParaJSON* MapeamentoLadoCarcaca;

// The eight tables in the order they are built, with their names.
std::vector<std::pair<QString, TMapeamentoDadosParaJSON*>> mapeamentos();

void buildMapeamentos();
// Frees every entry (a failure on one does not stop the others), clears each reference, then
// frees the table; a table already released is skipped.
void releaseMapeamentos();
