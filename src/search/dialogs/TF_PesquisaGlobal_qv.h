#pragma once

#include "GridCellStyle.h"
#include "SearchDialog.h"

#include <QStringList>
#include <QVariant>

class QTableView;

// The search button's dialog: runs a developer's query, lists its rows in a grid and returns
// one column of the row the user confirms. Two modes, by packet size: -1 loads every row and
// the word search filters them at each keystroke; any other size fetches packets and each word
// search or sorting change rewrites the query's marked sections and runs it again.
class TF_PesquisaGlobal_qv : public SearchDialog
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
    DataGrid* grid() const override { return cxGrid1; }

    // Components of this design under their names (also their objectName).
    QFrame* Panel4;         // the tool strip
    QFrame* Panel5;         // white spacer above the buttons
    QFrame* ToolBar1;
    QFrame* Bevel1;         // the strip's bottom line
    QFrame* Template_Separator1;
    QFrame* Panel_Separator_1;
    QFrame* Template_Separator2;
    QFrame* Panel3;
    DataGrid* cxGrid1;
    QTableView* cxGrid1DBTableView1; // the grid's table view
    DataSource* dtsPesquisa;
    Query* qryPesquisa;      // no connection of its own: the caller sets it
    DataSetProvider* dsp;
    RowSet* cdsPesquisa;     // the result rows
    GridCellStyle cxStyle1;  // even rows
    GridCellStyle cxStyle2;  // the selected row and the row indicator

    // Dialog state.
    QStringList Campos;      // captions taken from the query by ExtraiCampos, in order
    QString Select;          // the query without its quoted captions (client mode)
    int packetRecord() const { return m_packetRecord; }

    // Handlers of this design's own; the shared ones are the base's.
    void B_LocalizaClick(QObject* Sender) override;
    void Word_SearchChange(QObject* Sender) override;
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender);
    void cxGrid1DBTableView1DataControllerSortingChanged(QObject* Sender);
    void ExtraiCampos(const QString& SQL);

private:
    void buildGrid();

    int m_packetRecord = -1;
    int m_rowidEntry = -1; // the caption position of the ROWID entry left out of the column list
};
