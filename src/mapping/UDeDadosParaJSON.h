#pragma once

#include <QString>
#include <cstdint>

// The JSON value type of a field of the traceability API.
enum TJSONTipoCampo : std::uint8_t {
    tpString,   // JSON string
    tpNumeric,  // JSON number with decimals
    tpInteger,  // JSON integer
    tpBoolean,  // JSON true or false
    tpDate,     // date
    tpDateTime, // date and time
    tpMoney,    // monetary amount
};

QString tipoCampoName(TJSONTipoCampo tipo);

// One mapping entry: which API field a dataset column feeds, and as which JSON type.
class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon);

    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void setNomeColunaDataSet(const QString& value) { FNomeColunaDataSet = value; }
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(const QString& value) { FNomeColunaAPI = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};
