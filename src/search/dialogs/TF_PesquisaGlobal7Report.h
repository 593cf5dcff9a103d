#pragma once

#include "GridCellStyle.h"
#include "SearchDialog.h"
#include "TParametrosPesquisa.h"

#include <QStringList>
#include <optional>

class Connection;
class QCheckBox;
class QTableView;

// The module's multi-select search dialog, a service for the host system's forms: it lists the
// rows of the caller's statement, narrows them by a search on the server and, when the
// statement carries an active flag, by situation, and returns one column of the confirmed row
// or, in multi-select mode, of every row the user ticked. One instance serves the module's
// whole life; every call resets the parameters at its end, while the search text and the case
// option stay as the user left them.
class TF_PesquisaGlobal7Report : public SearchDialog
{
    Q_OBJECT

public:
    // The grid's design layout: the selection check box, nine data columns and the hidden
    // active flag. Multi-select mode shows field i in column i (SEL first); single-select mode
    // shows field i in column i + 1.
    static constexpr int grdColunSelecionado = 0;
    static constexpr int LastDataColumn = 9;
    static constexpr int grdAtivo = 10;
    static constexpr int GridColumnCount = 11;

    explicit TF_PesquisaGlobal7Report(Connection* connection, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    // Shows the dialog over parametrosPesquisa and returns the texts of column ResultField of
    // the chosen rows, or nothing when the user cancelled or the statement could not be shown
    // (the server refused it, or it has more fields than the grid has columns). The parameters
    // are reset at the end of every call.
    std::optional<QStringList> Open();
    DataGrid* grid() const override { return cxGrid1; }

    // 0-based position among the statement's data columns of the column whose texts are
    // returned. Callers set it; no call resets it.
    int ResultField = 0;
    TParametrosPesquisa parametrosPesquisa;

    // Components of this design under their names (also their objectName).
    QFrame* Panel_ToolBar;
    QFrame* ToolBar1;
    QFrame* ToolButton1;        // divider
    QFrame* pnlAtivo;           // the situation row, shown while an active flag is in use
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    DataGrid* cxGrid1;
    QTableView* cxGrid1DBTableView1;
    QFrame* pnlMultiplasSelecao; // the selection bar, shown in multi-select mode
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    DataSource* DataSource1;
    Query* query;               // on the session's main connection
    DataSetProvider* dspMain;
    RowSet* cdsMain;

    // The field a grid column shows in this call (-1 for none), and whether it is shown.
    int columnField(int gridColumn) const;
    bool isGridColumnVisible(int gridColumn) const;

    // Handlers of this design's own; the shared ones are the base's.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender) override;
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void B_OKClick(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender) override;
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void cxGrid1DBTableView1CustomDrawCell(int row, int column, bool selected, GridCellStyle& style) const;
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);

    void done(int result) override;

private:
    void buildSituationRow();
    void buildGrid();
    void buildSelectionBar();
    void bindHandlers();

    void MontarConsultaBase();
    // Whether the result has a column named ATIVO (a name the statement wrote without quotes,
    // in any letter case, which the situation line can name the same way).
    bool hasActiveFlagColumn() const;
    void LimparParametros();
    // Binds the statement's fields to the grid's columns and shows the columns in use.
    void layOutColumns();
    // The texts of the chosen rows, as far as they can be read.
    void gatherResult(QStringList& result);
    // A situation box's click: a search that never confirms by itself.
    void situationSearch(QObject* Sender);
    // Sets SEL of every row, in the grid's order, to what change makes of it.
    void changeEveryTick(int (*change)(int sel));
    // Sets a situation box from the show handler; a change runs the box's click handler.
    void setSituationBox(QCheckBox* box, bool checked);

    // True while a search started by a situation box runs: it never confirms by itself.
    bool vAtualizandoCheck = false;
    // True while the show handler runs: the modal loop starts after it, discarding any result.
    bool m_showHandlerRunning = false;
    int m_columnField[GridColumnCount];
    bool m_columnVisible[GridColumnCount];
    // The field grdAtivo is bound to, by name.
    QString m_flagField;
};

// The module-wide instance, created at load and freed by LibExit.
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;
