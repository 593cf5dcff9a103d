#pragma once

#include "SearchCase.h"
#include "ShowTracker.h"
#include "pgStyle.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

class Connection;
class DataGrid;
class DataSetProvider;
class DataSource;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class Query;
class RowSet;

// The module's shared search dialog, which the host system's forms call for their lookups: it
// runs a query on the session's main connection, lists every row in a plain grid, searches on
// the server on command (a search that leaves one row confirms it at once), orders by the
// clicked title, and returns one column of the confirmed row. One instance serves the module's
// whole life; each Open starts from the caller's query, while the search text and case mode
// stay as the user left them.
class TF_PesquisaGlobal7 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal7(Connection* connection, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Shows the dialog modally over the query and returns the value of column ResultField
    // (1-based) of the confirmed row, or null when the user cancels. DefaultField and
    // DefaultOperator are 1-based positions in the column and operator lists; OrderField, when
    // not empty, orders the rows by that column. A query the server refuses propagates its
    // error and the dialog is not shown.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);
    QString Predicado(const QString& operador, const QString& valor) const;

    // Components under their design names (also their objectName).
    QFrame* Panel_ToolBar;    // the tool strip
    QFrame* Panel_TopToolBar; // white spacer above the buttons
    QFrame* ToolBar2;
    QFrame* Bevel_Panel;      // the strip's bottom line
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QFrame* ToolButton2;      // divider
    QFrame* Panel2;
    QToolButton* B_Localiza;  // enabled while the search box holds text
    QToolButton* B_Tabela;    // always hidden
    QFrame* Panel1;           // the search panel, hidden in single style
    QComboBox* ComboBox1;     // the column list: the result's field names
    QComboBox* ComboBox2;     // the operator list
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    DataGrid* DBGrid1;
    DataSource* DataSource1;
    Query* query;             // on the session's main connection
    DataSetProvider* dspMain;
    RowSet* cdsMain;
    QMenu* PopupMenu1;        // the form's and the grid's menu: its shortcuts work from every control
    QAction* Pesquisar1;      // F3
    QAction* N1;
    QAction* OK1;             // Enter
    QAction* Cancela1;        // Esc
    QMenu* PopupMenu2;        // the search box's menu
    QAction* Localizar1;      // Enter in the search box

    int Tag = 0;              // 1 when opened in word-search style
    // The query as the lines whose marked sections the search and the title clicks rewrite.
    const QStringList& queryLines() const { return m_lines; }
    SearchCase::Mode caseMode() const;

    // Handlers, bound as the window is built.
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void DBGrid1TitleClick(QObject* Sender, int Column);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormShow(QObject* Sender);
    void cdsMainAfterOpen(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolStrip();
    void buildSearchPanel();
    void buildGrid();
    void buildMenus();
    void bindHandlers();
    // Runs the query lines again; the grid starts at the first row.
    void reopen();

    QStringList m_lines;
    ShowTracker m_showing;
};

// The module-wide instance, created at load and freed by LibExit.
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;
