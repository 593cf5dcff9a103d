#pragma once

#include "ShowTracker.h"
#include "TCF_Print_Form7.h"

#include <exception>

class BackgroundRun;
class Connection;
class DBLookupComboBox;
class DateEdit;
class PreEmbarqueReport;
class PreEmbarqueReportData;
class QLabel;
class QPushButton;
class TNumEdit;

// The window of the pre-shipment control report: company, shipping date, destination and order,
// then the report on screen or on paper.
class TF_RControlePreEmbarque : public TCF_Print_Form7
{
    Q_OBJECT

public:
    explicit TF_RControlePreEmbarque(Connection* connection, QWidget* parent = nullptr);
    ~TF_RControlePreEmbarque() override;

    QLabel* Label1;                              // "Empresa"
    DBLookupComboBox* DBLookupComboBoxEmpresa;   // the company, from the companies the login may see
    QLabel* Label2;                              // "Data Expedição"
    DateEdit* cxDateEditData;                    // the shipping date
    QLabel* Label3;                              // "Destino"
    DBLookupComboBox* DBLookupComboBox1;         // the destination (0: all)
    QLabel* Label4;                              // "Pedido"
    TNumEdit* EditPedido;                        // the order number (0: all)
    QLabel* lbPedido;                            // "<Todos>" beside the order
    QLabel* L_Aguarde;                           // what the window waits for while the rows load, or why
                                                 // the company in force cannot be reported
    QPushButton* B_Cancela;                      // "Cancelar", beside the status while the rows load

    PreEmbarqueReportData* data() const { return m_data; }
    PreEmbarqueReport* report() const { return m_report; }
    // The run that reads a command's rows away from the window's thread.
    BackgroundRun* rowsRun() const { return m_rowsRun; }

    void FormShow(QObject* Sender);
    // Shows the window for the host's export: an error of the show handler goes back to the
    // caller (and so to the host) instead of the error box, and the window is hidden again.
    void showForHost();
    void B_ImprimeClick(QObject* Sender) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Why the report may not run for this company (one the login may not work with, or none the
    // register holds), in the user's words; empty when it may, or when no company is chosen.
    QString companyRefusal(const QVariant& empresa) const;
    // Loads the report rows and the codes of their products away from the window's thread: the
    // window answers meanwhile, says what it waits for and offers to cancel. A cancel ends the
    // command silently, a server error ends it with the error.
    void loadRows();
    // Sends the report to the printer set up by the print dialog.
    void printReport();

    PreEmbarqueReportData* m_data;
    PreEmbarqueReport* m_report;
    BackgroundRun* m_rowsRun;
    ShowTracker m_showing;
    std::exception_ptr* m_showError = nullptr; // set while showForHost shows the window
};

// The report window created last.
extern TF_RControlePreEmbarque* F_RControlePreEmbarque;
