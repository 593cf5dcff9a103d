#pragma once

#include "TCF_Global_Form7.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPrinter;
class QToolButton;
class Report;

// The base of every report window: preview, print and close in the tool strip, and the guarded
// click: the focused control is left first, and a command never starts while another runs.
class TCF_Print_Form7 : public TCF_Global_Form7
{
    Q_OBJECT

public:
    explicit TCF_Print_Form7(QWidget* parent = nullptr);
    ~TCF_Print_Form7() override;

    QToolButton* B_Visualiza;      // the report on screen (guarded click)
    QToolButton* B_Imprime;        // the report to the printer (guarded click)
    QFrame* Template_Separator2;   // divider before B_Sair
    QToolButton* B_Sair;           // close the window
    std::unique_ptr<QPrinter> PrintDialog1; // the printer the print dialog sets up
    QMenu* Print_PopupMenu;        // attached to nothing: its shortcuts are not active
    QAction* Visualiza1;           // clicks B_Visualiza
    QAction* Imprime1;             // clicks B_Imprime
    QAction* Sair1;                // clicks B_Sair

    // Handlers a descendant takes over by overriding them.
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    void Visualiza1Click(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    void B_ConfiguraClick(QObject* Sender);
    void ToolButton6Click(QObject* Sender);
    // Shows a report in a new preview window, then releases the window. The one place that
    // opens a preview.
    void Preview(QObject* Sender, Report* report);

    // Runs the print dialog on PrintDialog1; false when the user cancels.
    bool runPrintDialog();

    bool botaoClicado() const { return BotaoClicado; }

protected:
    // The handlers the buttons had before the guard took them over; a descendant's constructor
    // may rebind them (the pre-shipment report binds both buttons to B_ImprimeClick).
    std::function<void(QObject*)> EventoVisualizaFilho;
    std::function<void(QObject*)> EventoImprimeFilho;

private:
    void FormCreate(QObject* Sender);
    void ExecutaVisualizaClick(QObject* Sender);
    void ExecutaImprimeClick(QObject* Sender);
    void guarded(const std::function<void(QObject*)>& handler, QObject* Sender);

    bool BotaoClicado = false;
};
