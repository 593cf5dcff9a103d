#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>

class Connection;
class DataSetProvider;
class DataSource;
class PreEmbarqueReportFetch;
class Query;
class RowSet;

// The data of the pre-shipment control report: the companies the user may work with, the
// destinations, the report rows for one company, shipping date, destination and order, and the
// distinct traceability codes of one product. Each of the first three runs through the dataset
// chain query -> provider -> in-memory row set -> data source; the code list is read directly.
// For order and destination, 0 means all.
class PreEmbarqueReportData : public QObject
{
    Q_OBJECT

public:
    explicit PreEmbarqueReportData(Connection* connection, QObject* parent = nullptr);

    Query* Q_Empresa;
    DataSetProvider* dsp_Empresa;
    RowSet* cds_Empresa;
    DataSource* ds_Empresa;

    Query* Q_Destino;
    DataSetProvider* dsp_Destino;
    RowSet* cds_Destino;
    DataSource* ds_Destino;

    Query* Q_Relatorio;
    DataSetProvider* dsp_Relatorio;
    RowSet* cds_Relatorio;
    DataSource* DS_Relatorio;

    Query* Q_BuscaCodigoRastreabilidade;

    // The report row's fields, in position order.
    static QStringList reportFieldNames();

    // Binds the report's parameters by name: numbers as floats, the date as a date. A value
    // that is no number throws ConversionError ("... into type (Double)").
    void bindReport(const QVariant& codigoEmpresa, const QVariant& data, const QVariant& idDestinoAbate,
                    const QVariant& sequencialPedido);
    // Closes and opens the report rows: every command reads fresh rows.
    void loadReport();
    // The same reading made away from this thread: the report's and the code list's statements
    // with the report's current parameters, for a background run; then the rows and codes it
    // read, taken here. Every command reads fresh rows and codes.
    std::unique_ptr<PreEmbarqueReportFetch> reportFetch() const;
    void takeReport(PreEmbarqueReportFetch& fetched);
    // The code list for a product under the report's current parameters, as the product group
    // header asks for it: copies company, date, destination and order from the report query and
    // sets the product. The codes read with the rows by takeReport, else the query's answer now.
    // Returns the codes in the query's order (a null code as an empty text).
    QStringList loadCodes(double sequencialProduto);
    // Whether the company list (opened) holds the company: the login may work with it.
    bool listsCompany(double codigoEmpresa) const;
    // Whether the company register holds the company, whether the login may work with it or not.
    bool companyExists(double codigoEmpresa) const;

private:
    std::map<double, QStringList> m_codes; // read with this command's rows, by product
};
