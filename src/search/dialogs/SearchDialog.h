#pragma once

#include "SearchCase.h"
#include "ShowTracker.h"
#include "pgStyle.h"

#include <QDialog>
#include <QStringList>
#include <Qt>
#include <vector>

class DataGrid;
class DataSetProvider;
class DataSource;
class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class Query;
class RowSet;
class ServerSearch;

// What the three search dialogs share: the white tool strip (OK, Cancela, Localizar), the search
// panel (column list, operator list, search box, case options), the form's menu (F3, Enter, Esc)
// and the search box's menu (Enter), the key handling that gives each key its one meaning, the
// handlers those parts run, the query held as marked lines, and its data chain (query, provider,
// row set, data source) reopened over those lines. Each dialog names the parts as its design
// does and adds its own grid and commands.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    // The names and the arrangement a dialog's design gives the shared parts.
    struct Design
    {
        struct Divider
        {
            QString name;
            int width;
            bool line; // a sunken line; otherwise an empty gap
        };
        QString toolStrip;
        QString spacer; // the 5-pixel white spacer above the buttons; empty: a margin instead
        QString toolBar;
        QString bevel;  // the strip's bottom line; empty: none
        std::vector<Divider> dividers; // between Cancela and Localizar
        bool tabela = true;            // the always hidden Tabela button
        bool labels = false;           // "Campo", "Operador", "Procurar por" above the inputs
        bool casesBelow = false;       // the case options in a row beneath the inputs, else at their right
        int searchPanelHeight = 0;     // 0: as its content needs
        QString dataSource, query, provider, rows;
    };

    SearchDialog(const Design& design, QWidget* parent);
    ~SearchDialog() override;

    QString Predicado(const QString& operador, const QString& valor) const;
    SearchCase::Mode caseMode() const;
    // The query as the lines whose marked sections searches and sorting rewrite.
    const QStringList& queryLines() const { return m_lines; }
    // The grid of the rows.
    virtual DataGrid* grid() const = 0;

    // A search on the server while the dialog is on screen runs away from the window's thread
    // (ServerSearch): the status line says so and offers to cancel it.
    bool isSearching() const;
    // Stops that search on the server; the dialog stays as it was before it.
    void cancelSearch();

    // The shared components under their design names (also their objectName).
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Localiza;   // enabled while the search box holds text
    QToolButton* B_Tabela = nullptr; // always hidden, where the design has it
    QLabel* L_Aguarde;         // at the strip's right: what a search on the server is doing
    QPushButton* B_CancelaPesquisa; // beside it while that search runs: stops it
    QFrame* Panel1;            // the search panel, hidden in single style
    QLabel* Label1 = nullptr;  // the inputs' captions, where the design has them
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1;      // the column list
    QComboBox* ComboBox2;      // the operator list
    QLineEdit* Word_Search;    // the search text, focused at start
    QFrame* PanelRadioCheck = nullptr; // the row of case options, where the design has one
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QMenu* PopupMenu1;         // the form's menu: its shortcuts work from every control
    QAction* Pesquisar1;       // F3
    QAction* N1;
    QAction* OK1;              // Enter
    QAction* Cancela1;         // Esc
    QMenu* PopupMenu2;         // the search box's menu
    QAction* Localizar1;       // Enter in the search box
    int Tag = 0;               // 1 when opened in word-search style

    // Handlers, bound as the window is built; a dialog takes one over by overriding it.
    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);
    virtual void OK1Click(QObject* Sender);
    virtual void Cancela1Click(QObject* Sender);
    virtual void Pesquisar1Click(QObject* Sender);
    virtual void Localizar1Click(QObject* Sender);
    virtual void B_LocalizaClick(QObject* Sender) = 0;
    virtual void Word_SearchChange(QObject* Sender);
    virtual void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Word-search style: the search box focused with its text selected, so that typing replaces
    // it; single style: the grid focused.
    virtual void FormShow(QObject* Sender);

Q_SIGNALS:
    // A search on the server tells what it is doing; the first text comes once its statement is
    // on its way to the server.
    void searchProgressed(const QString& text);

protected:
    // The tool strip, the search panel and the dialog's own parts, top to bottom.
    QVBoxLayout* mainLayout() const { return m_layout; }
    // The rows of the search panel: a dialog may add one beneath the inputs.
    QVBoxLayout* searchPanelRows() const { return m_searchRows; }
    DataSource* dataSource() const { return m_dataSource; }
    Query* searchQuery() const { return m_query; }
    DataSetProvider* provider() const { return m_provider; }
    RowSet* rows() const { return m_rows; }
    QFrame* part(const QString& name) const;

    // Word-search style shows Localizar and the search panel and enables F3; single style hides
    // and disables them. Remembered in Tag for the showing.
    void applyStyle(pgStyle Style);
    // The column list from names (the column-list rule: default selected, ROWID dropped) and
    // the operator at its 1-based position; a position outside a list selects nothing. Returns
    // the position among the names of the ROWID entry dropped, -1 for none.
    int fillLists(const QStringList& names, int DefaultField, int DefaultOperator);
    // Runs the query lines again; the grid starts at the first row. While the dialog is on screen
    // the statement runs as a search away from the window (see isSearching); a search cancelled
    // leaves the rows and the query lines as they were and ends the command (SilentAbort), and so
    // does one asked for while another runs: the first one goes on, as the user is shown.
    void reopen();
    // After every open of the rows by reopen.
    virtual void afterOpen() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QStringList m_lines;

private:
    void buildToolStrip(const Design& design);
    void buildStatus(QWidget* toolBar, QHBoxLayout* bar);
    void openRows();
    void runSearch();
    void buildSearchPanel(const Design& design);
    void buildMenus();
    void bindHandlers();
    // A key for a box whose list is open goes to the list alone: Enter picks the entry, Esc
    // closes the list, and neither reaches the window's OK or Cancela.
    bool dropDownKey(QComboBox* box, QObject* watched, QEvent* event);

    QVBoxLayout* m_layout;
    QVBoxLayout* m_searchRows = nullptr;
    DataSource* m_dataSource;
    Query* m_query;
    DataSetProvider* m_provider;
    RowSet* m_rows;
    ShowTracker m_showing;
    bool m_showHandlerRunning = false;
    ServerSearch* m_search;
    QStringList m_openLines;   // the lines of the last statement run, the rows shown come from it
    QStringList m_searchLines; // the lines of the search that runs
};
