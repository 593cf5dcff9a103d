#pragma once

#include "Field.h"

#include <QDialog>
#include <QStringList>

class QFrame;
class QHBoxLayout;
class RowSet;

// The common ancestor of the system's data-entry and report windows: a white tool strip across
// the top and the Enter-key convention (Enter moves on to the next control), plus two methods
// that prepare a row set's fields for writing changes back.
class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);
    ~TCF_Global_Form7() override;

    // Components under their design names (also their objectName).
    QFrame* Panel_ToolBar;         // the white tool strip across the top
    QFrame* Panel_TopToolBar;      // white spacer above the buttons
    QFrame* ToolBar1;              // the row of command buttons
    QHBoxLayout* ToolBar1Layout;   // where descendants insert their buttons
    QFrame* Template_Separator1;   // divider before the descendants' buttons
    QFrame* Panel_Separator_1;     // spacer at the right end of the button row
    QFrame* Bevel_Panel;           // the line under the tool strip
    QWidget* ClientArea;           // below the tool strip: where descendants place their controls

    // Key preview: sees every typed character before the focused control; may set it to 0.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    static void SetFlagField(RowSet& DataSet, const QStringList& Field, ProviderFlags Flags);
    static void SetFlagKey(RowSet& DataSet, const QStringList& Keys);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
