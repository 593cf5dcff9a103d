#include "UMapeamentoDadosParaJSON.h"

TMapeamentoDadosParaJSON* MapeamentoLoteAbate = nullptr;
TMapeamentoDadosParaJSON* MapeamentoNotaFiscal = nullptr;
TMapeamentoDadosParaJSON* MapeamentoClassificacaoAnimal = nullptr;
TMapeamentoDadosParaJSON* MapeamentoCarcacaPesoLote = nullptr;
TMapeamentoDadosParaJSON* MapeamentoCarcacaPeso = nullptr;
TMapeamentoDadosParaJSON* MapeamentoCarcacaLote = nullptr;
TMapeamentoDadosParaJSON* MapeamentoLoteFornecedor = nullptr;
TMapeamentoDadosParaJSON* MapeamentoLadoCarcaca = nullptr;

namespace {

struct Row
{
    const char* key;
    const char* api;
    TJSONTipoCampo tipo;
};

// A field no dataset column supplies.
const char* const Blank = " ";

const Row loteAbate[] = {
    {"NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
    {"DATA_ABATE", "dt_abate", tpDate},
    {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", tpString},
    {"PROPRIEDADE_RURAL", "faz_nome", tpString},
    {"NUMERO_CAR", "faz_num_car", tpString},
    {"INCRA", "faz_num_incra", tpString},
    {Blank, "faz_num_lar_lau", tpString},
    {Blank, "faz_num_licenca_ambiental", tpString},
    {Blank, "faz_num_licenca_operacao", tpString},
    {"NIRF", "faz_num_nirf", tpString},
    {Blank, "faz_num_sisbov", tpString},
    {"PROPRIEDADE_ENDERECO", "faz_endereco", tpString},
    {"PROPRIEDADE_CIDADE", "faz_cidade", tpString},
    {"PROPRIEDADE_ESTADO", "faz_estado", tpString},
    {"PROPRIEDADE_CEP", "faz_cep", tpString},
    {"ID_LOTE_VERIDAN", "nr_lote_abate", tpString},
    {"SEQUENCIA", "nr_escala_abate", tpString},
    {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", tpString},
    {"CURRAIS", "nr_currais", tpString},
    {"SIGLA", "mercado", tpString},
    {"QUANTIDADE", "qtde", tpInteger},
    {"ESPECIE", "tipo_animal", tpString},
    {"GTAS", "gtas", tpString},
    {"NOME_PRODUTOR", "prod_nome_razaosocial", tpString},
    {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", tpString},
    {"INSCRICAO_PRODUTOR", "prod_num_ie", tpString},
    {"NUMERO_RG", "prod_rg", tpString},
    {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", tpString},
    {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
    {"ENDERECO", "prod_endereco", tpString},
    {"CIDADE", "prod_cidade", tpString},
    {"UF", "prod_estado", tpString},
    {"CEP", "prod_cep", tpString},
    {"E_MAIL", "prod_email", tpString},
    {Blank, "dt_alteracao_escala", tpDate},
    {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
};

const Row notaFiscal[] = {
    {"CHAVE_ACESSO", "chave", tpString},
    {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", tpString},
    {"SERIE", "serie", tpString},
};

const Row classificacaoAnimal[] = {
    {"id_acabamento", "in_id_acabamento", tpInteger},
    {"id_conformacao", "in_id_conformacao", tpInteger},
    {"id_contusao", "in_flag_contusao", tpInteger},
    {"data_abate", "in_dt_abate", tpDate},
    {"id_destino_abate", "in_id_destino_abate", tpInteger},
    {"id_destino_mercado", "in_id_destino_mercado", tpNumeric},
    {"st_genero_animal", "in_st_genero_animal", tpString},
    {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", tpString},
    {"id_escala_abate", "in_nr_escala_abate", tpInteger},
    {"id_empresa_abate", "in_id_empresa_abate", tpString},
    {"st_forn_ie", "in_st_forn_ie", tpString},
    {"id_status_integracao", "in_id_status_integracao", tpInteger},
    {"nr_banda", "in_nr_banda", tpInteger},
    {"id_maturidade", "in_id_maturidade", tpInteger},
    {"nr_lote_abate", "in_nr_lote_abate", tpString},
    {"id_raca", "in_id_raca", tpInteger},
    {"nr_sequencial", "in_nr_sequencial", tpInteger},
    {"nr_sequencial_final", "in_nr_sequencial_final", tpInteger},
    {"st_sisbov", "in_st_sisbov", tpString},
    {"st_chip", "in_st_chip", tpString},
    {"peso", "in_peso", tpNumeric},
    {"in_dif", "in_dif", tpString},
    {"cod_barra_ind", "in_cod_barra_ind", tpString},
};

// The carcass tables take rows of this one.
const Row dataAbate = {"DATA_ABATE", "in_dt_abate", tpDate};
const Row sequencia = {"SEQUENCIA", "in_nr_sequencial", tpInteger};
const Row carcaca = {"CARCACA", "in_nr_banda", tpInteger};
const Row peso = {"PESO", "in_peso", tpNumeric};
const Row loteVeridan = {"ID_LOTE_VERIDAN", "in_nr_lote_abate", tpString};
const Row carcacaPesoLote[] = {dataAbate, sequencia, carcaca, peso, loteVeridan};
const Row carcacaPeso[] = {dataAbate, sequencia, carcaca, peso};
const Row carcacaLote[] = {dataAbate, sequencia, carcaca, loteVeridan};

const Row loteFornecedor[] = {
    {"data_abate", "v_dt_abate", tpDate},
    {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", tpString},
    {"st_forn_ie", "v_forn_ie", tpString},
    {"forn_nfs", "v_forn_nfes", tpString},
    {"nr_lote_abate", "v_nr_lote_abate", tpString},
    {"nr_sequencial", "v_nr_sequencial", tpInteger},
    {"nr_sequencial_final", "v_nr_sequencial_final", tpInteger},
    {"id_escala_abate", "v_nr_escala_abate", tpInteger},
};

const Row ladoCarcaca[] = {
    {"dt_abate", "in_dt_abate", tpDate},
    {"nr_sequencial", "in_nr_sequencial", tpInteger},
    {"nr_lote_abate", "in_nr_lote_abate", tpString},
    {"nr_lado", "in_nr_lado", tpInteger},
};

template <size_t N>
TMapeamentoDadosParaJSON* build(const Row (&rows)[N])
{
    auto* table = new TMapeamentoDadosParaJSON;
    for (const Row& r : rows)
        table->add(QLatin1String(r.key), new TDeDadosParaJSON(QLatin1String(r.key), QLatin1String(r.api), r.tipo));
    return table;
}

TMapeamentoDadosParaJSON** const tables[] = {
    &MapeamentoLoteAbate,       &MapeamentoNotaFiscal,  &MapeamentoClassificacaoAnimal, &MapeamentoCarcacaPesoLote,
    &MapeamentoCarcacaPeso,     &MapeamentoCarcacaLote, &MapeamentoLoteFornecedor,      &MapeamentoLadoCarcaca,
};

} // namespace

TDeDadosParaJSON* TMapeamentoDadosParaJSON::find(const QString& key) const
{
    for (const Item& item : m_items) {
        if (item.first == key)
            return item.second;
    }
    return nullptr;
}

std::vector<std::pair<QString, TMapeamentoDadosParaJSON*>> mapeamentos()
{
    static const char* const names[] = {"MapeamentoLoteAbate",       "MapeamentoNotaFiscal",  "MapeamentoClassificacaoAnimal",
                                        "MapeamentoCarcacaPesoLote", "MapeamentoCarcacaPeso", "MapeamentoCarcacaLote",
                                        "MapeamentoLoteFornecedor",  "MapeamentoLadoCarcaca"};
    std::vector<std::pair<QString, TMapeamentoDadosParaJSON*>> list;
    for (size_t i = 0; i < sizeof tables / sizeof tables[0]; ++i)
        list.emplace_back(QLatin1String(names[i]), *tables[i]);
    return list;
}

void buildMapeamentos()
{
    MapeamentoLoteAbate = build(loteAbate);
    MapeamentoNotaFiscal = build(notaFiscal);
    MapeamentoClassificacaoAnimal = build(classificacaoAnimal);
    MapeamentoCarcacaPesoLote = build(carcacaPesoLote);
    MapeamentoCarcacaPeso = build(carcacaPeso);
    MapeamentoCarcacaLote = build(carcacaLote);
    MapeamentoLoteFornecedor = build(loteFornecedor);
    MapeamentoLadoCarcaca = build(ladoCarcaca);
}

void releaseMapeamentos()
{
    for (TMapeamentoDadosParaJSON** reference : tables) {
        TMapeamentoDadosParaJSON* table = *reference;
        if (!table)
            continue;
        for (auto& item : table->m_items) {
            try {
                delete item.second;
            } catch (...) {
                // One entry that cannot be freed must not keep the others.
            }
            item.second = nullptr;
        }
        *reference = nullptr;
        delete table;
    }
}
