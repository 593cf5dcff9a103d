#pragma once

#include "SearchDialog.h"

#include <QStringList>
#include <QVariant>

class Connection;

// The module's shared search dialog, which the host system's forms call for their lookups: it
// runs a query on the session's main connection, lists every row in a plain grid, searches on
// the server on command (a search that leaves one row confirms it at once), orders by the
// clicked title, and returns one column of the confirmed row. One instance serves the module's
// whole life; each Open starts from the caller's query, while the search text and case mode
// stay as the user left them.
class TF_PesquisaGlobal7 : public SearchDialog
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
    DataGrid* grid() const override { return DBGrid1; }

    // Components of this design under their names (also their objectName).
    QFrame* Panel_ToolBar;    // the tool strip
    QFrame* Panel_TopToolBar; // white spacer above the buttons
    QFrame* ToolBar2;
    QFrame* Bevel_Panel;      // the strip's bottom line
    QFrame* ToolButton2;      // divider
    QFrame* Panel2;
    DataGrid* DBGrid1;
    DataSource* DataSource1;
    Query* query;             // on the session's main connection
    DataSetProvider* dspMain;
    RowSet* cdsMain;

    // Handlers of this design's own; the shared ones are the base's.
    void DBGrid1DblClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender) override;
    void DBGrid1TitleClick(QObject* Sender, int Column);
    void cdsMainAfterOpen(QObject* Sender);

protected:
    void afterOpen() override;

private:
    void buildGrid();
};

// The module-wide instance, created at load and freed by LibExit.
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;
