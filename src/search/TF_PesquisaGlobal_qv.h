#pragma once

#include "GridCellStyle.h"
#include "SearchCase.h"
#include "pgStyle.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

class DataGrid;
class DataSetProvider;
class DataSource;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class Query;
class RowSet;

// The search button's dialog: runs a developer's query, lists its rows in a grid and returns
// one column of the row the user confirms. Two modes, by packet size: -1 loads every row and
// the word search filters them at each keystroke; any other size fetches packets and each word
// search or sorting change rewrites the query's marked sections and runs it again.
class TF_PesquisaGlobal_qv : public QDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal_qv(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal_qv() override;

    // Shows the dialog modally over the query and returns the value of column ResultField
    // (1-based) of the confirmed row, or null when the user cancels. DefaultField and
    // DefaultOperator are 1-based positions in the column and operator lists; PacketRecord -1
    // loads every row; OrderField, when not empty, orders the result by that column.
    // A query the server refuses propagates its error; the dialog is not shown.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  int PacketRecord, const QString& OrderField);
    QString Predicado(const QString& operador, const QString& valor) const;

    // Components under their design names (also their objectName).
    QFrame* Panel4;         // the tool strip
    QFrame* Panel5;         // white spacer above the buttons
    QFrame* ToolBar1;
    QFrame* Bevel1;         // the strip's bottom line
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Localiza; // enabled while the search box holds text
    QToolButton* B_Tabela;   // always hidden
    QFrame* Template_Separator1;
    QFrame* Panel_Separator_1;
    QFrame* Template_Separator2;
    QFrame* Panel1;          // the search panel, hidden in single style
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* ComboBox1;    // the column list
    QComboBox* ComboBox2;    // the operator list
    QLineEdit* Word_Search;  // the search text
    QFrame* PanelRadioCheck;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QFrame* Panel3;
    DataGrid* cxGrid1;
    QTableView* cxGrid1DBTableView1; // the grid's table view
    DataSource* dtsPesquisa;
    Query* qryPesquisa;      // no connection of its own: the caller sets it
    DataSetProvider* dsp;
    RowSet* cdsPesquisa;     // the result rows
    QMenu* PopupMenu1;       // the form's menu: its shortcuts work from every control
    QAction* Pesquisar1;     // F3
    QAction* N1;
    QAction* OK1;            // Enter
    QAction* Cancela1;       // Esc
    QMenu* PopupMenu2;       // the search box's menu
    QAction* Localizar1;     // Enter in the search box
    GridCellStyle cxStyle1;  // even rows
    GridCellStyle cxStyle2;  // the selected row and the row indicator

    // Dialog state.
    QStringList Campos;      // captions taken from the query by ExtraiCampos, in order
    QString Select;          // the query without its quoted captions (client mode)
    int Tag = 0;             // 1 when opened in word-search style
    int packetRecord() const { return m_packetRecord; }
    // The server-mode query as the lines whose marked sections searches and sorting rewrite.
    const QStringList& queryLines() const { return m_lines; }
    SearchCase::Mode caseMode() const;

    // Handlers, bound as the window is built.
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender);
    void cxGrid1DBTableView1DataControllerSortingChanged(QObject* Sender);
    void ExtraiCampos(const QString& SQL);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolStrip();
    void buildSearchPanel();
    void buildGrid();
    void buildMenus();
    void bindHandlers();
    void reopen();

    int m_packetRecord = -1;
    int m_rowidEntry = -1; // the caption position of the ROWID entry left out of the column list
    QStringList m_lines;
};
