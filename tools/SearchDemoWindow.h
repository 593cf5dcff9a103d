#pragma once

#include <QWidget>

class Connection;
class DataSetProvider;
class DataSource;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class RowSet;
class TqvDBEdit;
class TqvPesquisa;

// A small window that shows the search pieces at work on a database: a product code edit with
// its search button and description, two document edits bound to a row in memory, and the two
// module-wide search dialogs over demo queries, each answer shown in a label.
class SearchDemoWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SearchDemoWindow(Connection* connection, QWidget* parent = nullptr);
    ~SearchDemoWindow() override;

    // The product query's parameter: the classification picked in the window.
    void qvProdutoParam(QObject* Sender);
    // The module-wide dialogs; each writes its answer into the label beside its button.
    void B_PesquisaGlobal7Click(QObject* Sender);
    void B_PesquisaGlobal7ReportClick(QObject* Sender);
    void B_PesquisaGlobal7MultiClick(QObject* Sender);
    // Looks a product code up as leaving the edit would.
    void lookUpProduct(const QString& code);

    QLabel* lblProduto;
    QLineEdit* edtProduto;
    TqvPesquisa* qvProduto;
    QLabel* lblDescricao;
    QLabel* lblClassificacao;
    QComboBox* cbClassificacao;
    QLabel* lblCPF;
    TqvDBEdit* edtCPF;
    QLabel* lblCNPJ;
    TqvDBEdit* edtCNPJ;
    QPushButton* B_PesquisaGlobal7;
    QLabel* lblPesquisaGlobal7;
    QPushButton* B_PesquisaGlobal7Report;
    QLabel* lblPesquisaGlobal7Report;
    QPushButton* B_PesquisaGlobal7Multi;
    QLabel* lblPesquisaGlobal7Multi;
    Query* qryDocumentos;
    DataSetProvider* dspDocumentos;
    RowSet* cdsDocumentos;
    DataSource* dtsDocumentos;

    // The demo queries.
    static const QString ProductSql;     // parameter :classificacao
    static const QString DestinationSql; // for the global search dialog
    static const QString FlaggedSql;     // with an ATIVO column
    static const QString MultiSql;       // with a SEL column
};
