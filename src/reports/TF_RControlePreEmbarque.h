#pragma once

#include "TCF_Print_Form7.h"

class Connection;
class DBLookupComboBox;
class DateEdit;
class PreEmbarqueReport;
class PreEmbarqueReportData;
class QLabel;
class TNumEdit;

// The window of the pre-shipment control report: company, shipping date, destination and order,
// then the report on screen or on paper.
class TF_RControlePreEmbarque : public TCF_Print_Form7
{
    Q_OBJECT

public:
    explicit TF_RControlePreEmbarque(Connection* connection, QWidget* parent = nullptr);
    ~TF_RControlePreEmbarque() override;

    QLabel* Label1;
    DBLookupComboBox* DBLookupComboBoxEmpresa;
    QLabel* Label2;
    DateEdit* cxDateEditData;
    QLabel* Label3;
    DBLookupComboBox* DBLookupComboBox1;
    QLabel* Label4;
    TNumEdit* EditPedido;
    QLabel* lbPedido;

    PreEmbarqueReportData* data() const { return m_data; }
    PreEmbarqueReport* report() const { return m_report; }

    void FormShow(QObject* Sender);
    void B_ImprimeClick(QObject* Sender) override;
    void ppGroupHeaderBand1BeforePrint(QObject* Sender);
    void ppGroupHeaderBand2AfterPrint(QObject* Sender);
    void ppDetailBand1AfterPrint(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    PreEmbarqueReportData* m_data;
    PreEmbarqueReport* m_report;
};

// The report window created last.
extern TF_RControlePreEmbarque* F_RControlePreEmbarque;
