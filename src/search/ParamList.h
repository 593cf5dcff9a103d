#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

// The parameters of a search button's query, one per ":name" mark of its text, in the order the
// marks come. Unlike a statement's bound parameters they are written into the text itself, so
// each carries the data type the form gives it with its value; a parameter whose type was never
// set is left as written.
class ParamList
{
public:
    enum class DataType { Unknown, SmallInt, Integer, Float, FMTBcd, Date, DateTime, TimeStamp, String };

    struct Param
    {
        QString name;
        DataType dataType = DataType::Unknown;
        QVariant value;

        void setAsSmallInt(int v) { set(DataType::SmallInt, v); }
        void setAsInteger(int v) { set(DataType::Integer, v); }
        void setAsFloat(double v) { set(DataType::Float, v); }
        void setAsString(const QString& v) { set(DataType::String, v); }
        void setAsDate(const QDate& v) { set(DataType::Date, v); }
        void setAsDateTime(const QDateTime& v) { set(DataType::DateTime, v); }
        // A value of the given type; a null value keeps the type (written as 0 or '').
        void set(DataType type, const QVariant& v)
        {
            dataType = type;
            value = v;
        }
    };

    int count() const { return int(m_params.size()); }
    bool isEmpty() const { return m_params.empty(); }
    Param& operator[](int index) { return m_params[size_t(index)]; }
    const Param& operator[](int index) const { return m_params[size_t(index)]; }
    std::vector<Param>::const_iterator begin() const { return m_params.begin(); }
    std::vector<Param>::const_iterator end() const { return m_params.end(); }

    void clear() { m_params.clear(); }
    // A new input parameter with no data type set.
    void add(const QString& name);
    // The first parameter of that name, letter case aside; null when there is none.
    Param* findParam(const QString& name);
    // As findParam; a name the list does not hold throws ConversionError ("Parameter 'x' not found").
    Param& ParamByName(const QString& name);

private:
    std::vector<Param> m_params;
};
