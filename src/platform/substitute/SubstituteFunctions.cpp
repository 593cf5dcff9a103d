#include "SubstituteFunctions.h"

#include "DatabaseError.h"
#include "OracleFormat.h"
#include "OracleLike.h"
#include "OracleFunctions.h"
#include "SessionState.h"
#include "SqliteDatabase.h"
#include "SqliteForms.h"
#include "TraceabilityCode.h"
#include "UtcDateTime.h"

#include <algorithm>
#include <cmath>

namespace {

using Args = std::vector<QVariant>;

// Oracle has no empty string.
QVariant text(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

bool isNumber(const QVariant& v)
{
    return v.userType() == QMetaType::Double || v.userType() == QMetaType::LongLong;
}

double number(const QVariant& v)
{
    if (isNumber(v))
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    // Qt reads "inf" and "nan" too; to Oracle they are no number.
    if (!ok || !std::isfinite(d))
        throw DatabaseError(QStringLiteral("ORA-01722"), QStringLiteral("invalid number"));
    return d;
}

// A position or a count as Oracle takes it: the whole part of the number. It stays a double,
// compared against the text's bounds before it becomes an int: 3000000000 or 1e308 is a valid
// argument, and no int holds it.
double whole(const QVariant& v)
{
    return std::trunc(number(v));
}

// The longest text Oracle's SQL functions return: a longer result is cut there.
constexpr int MaxText = 4000;

QVariant numberValue(double d)
{
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        return QVariant(qlonglong(d));
    return QVariant(d);
}

QDateTime date(const QVariant& v)
{
    const QDateTime t = OracleFormat::fromStorage(v.toString());
    if (!t.isValid())
        throw DatabaseError(QStringLiteral("ORA-01858"), QStringLiteral("a non-numeric character was found where a numeric was expected"));
    return t;
}

QString asText(const QVariant& v)
{
    return isNumber(v) ? OracleFormat::numberToText(v.toDouble()) : v.toString();
}

QVariant pad(const Args& a, bool left)
{
    if (a[0].isNull() || a[1].isNull())
        return QVariant();
    const QString s = asText(a[0]);
    const double wanted = whole(a[1]);
    const QString filler = a.size() > 2 ? a[2].toString() : QStringLiteral(" ");
    if (!(wanted >= 1) || filler.isEmpty())
        return QVariant();
    const int n = int(std::min(wanted, double(MaxText)));
    if (s.size() >= n)
        return text(s.left(n));
    QString fill;
    while (fill.size() < n - s.size())
        fill += filler;
    fill.truncate(n - int(s.size()));
    return left ? fill + s : s + fill;
}

// The implementations, named after the SQLite functions they install. Each gets its arguments
// as SQLite passes them and the session's state.

QVariant oraLike(const Args& a, const SessionState&)
{
    if (a[0].isNull() || a[1].isNull() || (a.size() > 2 && a[2].isNull()))
        return QVariant();
    QChar escape;
    if (a.size() > 2) {
        const QString e = a[2].toString();
        if (e.size() != 1)
            throw DatabaseError(QStringLiteral("ORA-01425"), QStringLiteral("escape character must be character string of length 1"));
        escape = e[0];
    }
    // SQLite's LIKE passes the pattern first.
    OracleLike like(asText(a[0]), escape);
    return qlonglong(like.matches(asText(a[1])));
}

QVariant oraConcat(const Args& a, const SessionState&)
{
    QString s;
    for (const QVariant& v : a) {
        if (!v.isNull())
            s += asText(v);
    }
    return text(s);
}

QVariant oraToCharNumber(const Args& a, const SessionState&)
{
    if (a[0].isNull())
        return QVariant();
    const double d = number(a[0]);
    return text(a[1].isNull() ? OracleFormat::numberToText(d) : OracleFormat::formatNumber(d, a[1].toString()));
}

QVariant oraToCharDate(const Args& a, const SessionState&)
{
    if (a[0].isNull())
        return QVariant();
    return text(OracleFormat::formatDate(date(a[0]), a[1].isNull() ? QString() : a[1].toString()));
}

// TO_CHAR of a value whose type the translator did not know: a number, a stored date or text.
QVariant oraToChar(const Args& a, const SessionState&)
{
    if (a[0].isNull())
        return QVariant();
    if (isNumber(a[0]))
        return text(a[1].isNull() ? OracleFormat::numberToText(a[0].toDouble()) : OracleFormat::formatNumber(a[0].toDouble(), a[1].toString()));
    const QDateTime t = OracleFormat::fromStorage(a[0].toString());
    if (t.isValid())
        return text(OracleFormat::formatDate(t, a[1].isNull() ? QString() : a[1].toString()));
    return a[0];
}

QVariant oraToNumber(const Args& a, const SessionState&)
{
    return a[0].isNull() ? QVariant() : numberValue(number(a[0]));
}

QVariant oraToDate(const Args& a, const SessionState&)
{
    if (a[0].isNull())
        return QVariant();
    return OracleFormat::toStorage(OracleFormat::parseDate(a[0].toString(), a[1].isNull() ? QString() : a[1].toString()));
}

QVariant oraTruncDate(const Args& a, const SessionState&)
{
    if (a[0].isNull())
        return QVariant();
    const QDate d = date(a[0]).date();
    const QString unit = a[1].isNull() ? QStringLiteral("DD") : a[1].toString().toUpper();
    QDate truncated = d;
    if (unit == QLatin1String("MM") || unit == QLatin1String("MON") || unit == QLatin1String("MONTH"))
        truncated = QDate(d.year(), d.month(), 1);
    else if (unit == QLatin1String("YYYY") || unit == QLatin1String("YEAR") || unit == QLatin1String("YY"))
        truncated = QDate(d.year(), 1, 1);
    else if (unit != QLatin1String("DD") && unit != QLatin1String("DDD") && unit != QLatin1String("J"))
        throw DatabaseError(QStringLiteral("ORA-01899"), QStringLiteral("bad precision specifier"));
    return OracleFormat::toStorage(UtcDateTime::of(truncated, QTime(0, 0)));
}

QVariant oraTruncNumber(const Args& a, const SessionState&)
{
    if (a[0].isNull())
        return QVariant();
    const double places = a[1].isNull() ? 0 : std::trunc(number(a[1]));
    // No double has digits that far right, nor any that far left (and no int holds such a count).
    if (!(places < 300))
        return numberValue(number(a[0]));
    if (places < -308)
        return numberValue(0.0);
    const double scale = std::pow(10.0, places);
    return numberValue(std::trunc(number(a[0]) * scale) / scale);
}

QVariant oraUpper(const Args& a, const SessionState&)
{
    return a[0].isNull() ? QVariant() : text(asText(a[0]).toUpper());
}

QVariant oraLower(const Args& a, const SessionState&)
{
    return a[0].isNull() ? QVariant() : text(asText(a[0]).toLower());
}

QVariant oraSubstr(const Args& a, const SessionState&)
{
    if (a.size() < 2 || a.size() > 3)
        throw DatabaseError(QStringLiteral("ORA-00909"), QStringLiteral("invalid number of arguments"));
    for (const QVariant& v : a) {
        if (v.isNull())
            return QVariant();
    }
    const QString s = asText(a[0]);
    const double size = double(s.size());
    double start = whole(a[1]);
    if (start == 0)
        start = 1;
    if (start < 0)
        start = size + start + 1;
    if (!(start >= 1 && start <= size))
        return QVariant();
    const double length = a.size() > 2 ? whole(a[2]) : size;
    if (!(length >= 1))
        return QVariant();
    return text(s.mid(int(start) - 1, int(std::min(length, size))));
}

QVariant oraReplace(const Args& a, const SessionState&)
{
    if (a[0].isNull())
        return QVariant();
    QString s = asText(a[0]);
    if (a[1].isNull())
        return text(s);
    return text(s.replace(asText(a[1]), a.size() > 2 && !a[2].isNull() ? asText(a[2]) : QString()));
}

QVariant oraLpad(const Args& a, const SessionState&)
{
    return pad(a, true);
}

QVariant oraRpad(const Args& a, const SessionState&)
{
    return pad(a, false);
}

QVariant oraMod(const Args& a, const SessionState&)
{
    if (a[0].isNull() || a[1].isNull())
        return QVariant();
    const double m = number(a[0]);
    const double n = number(a[1]);
    return numberValue(n == 0 ? m : std::fmod(m, n));
}

QVariant oraFloor(const Args& a, const SessionState&)
{
    return a[0].isNull() ? QVariant() : numberValue(std::floor(number(a[0])));
}

QVariant oraCeil(const Args& a, const SessionState&)
{
    return a[0].isNull() ? QVariant() : numberValue(std::ceil(number(a[0])));
}

QVariant oraDiv(const Args& a, const SessionState&)
{
    if (a[0].isNull() || a[1].isNull())
        return QVariant();
    const double d = number(a[1]);
    if (d == 0)
        throw DatabaseError(QStringLiteral("ORA-01476"), QStringLiteral("divisor is equal to zero"));
    return numberValue(number(a[0]) / d);
}

// A date plus a number of days, fractions included.
QVariant oraDateAdd(const Args& a, const SessionState&)
{
    if (a[0].isNull() || a[1].isNull())
        return QVariant();
    const double seconds = std::round(number(a[1]) * 86400.0);
    if (!(std::fabs(seconds) < 1e12)) // some 30,000 years: past any date Oracle can hold
        throw DatabaseError(QStringLiteral("ORA-01841"),
                            QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    return OracleFormat::toStorage(date(a[0]).addSecs(qint64(seconds)));
}

// The days from the second date to the first, fractions included.
QVariant oraDateDiff(const Args& a, const SessionState&)
{
    if (a[0].isNull() || a[1].isNull())
        return QVariant();
    return numberValue(double(date(a[1]).secsTo(date(a[0]))) / 86400.0);
}

QVariant oraSysdate(const Args&, const SessionState& state)
{
    return OracleFormat::toStorage(state.statementTime);
}

QVariant oraUser(const Args&, const SessionState& state)
{
    return state.user;
}

QVariant tarvoGetEmpresa(const Args&, const SessionState& state)
{
    return state.company.isNull() ? QVariant() : numberValue(state.company.toDouble());
}

QVariant tarvoPermissaoEmpresa(const Args& a, const SessionState& state)
{
    if (a[0].isNull())
        return qlonglong(0);
    const double code = number(a[0]);
    const bool company = code == std::floor(code) && std::fabs(code) < 2147483648.0;
    return qlonglong(company && state.rights.contains(int(code)) ? 1 : 0);
}

QVariant tarvoFormataCodRastreabilidade(const Args& a, const SessionState&)
{
    const QDate d = a[2].isNull() ? QDate() : date(a[2]).date();
    return TraceabilityCode::format(a[0].isNull() ? QVariant() : QVariant(number(a[0])), a[1].isNull() ? QVariant() : QVariant(number(a[1])), d);
}

QVariant tarvoReformataCodRastreabilidade(const Args& a, const SessionState&)
{
    return TraceabilityCode::reformat(a[0].isNull() ? QVariant() : QVariant(number(a[0])), a[1]);
}

using Id = OracleFunctions::Id;
using Evaluate = QVariant (*)(const Args& args, const SessionState& state);
constexpr bool Pure = true;
constexpr bool ReadsSession = false;

struct Arguments
{
    int lowest;
    int highest;
};
constexpr Arguments Any = {-1, -1}; // any count, checked by the body
constexpr Arguments None = {0, 0};
constexpr Arguments One = {1, 1};
constexpr Arguments Two = {2, 2};
constexpr Arguments Three = {3, 3};
constexpr Arguments TwoOrThree = {2, 3};

struct Body
{
    Id id;
    Arguments installed; // the counts registered on the handle
    bool deterministic;  // false: reads the session's state
    Evaluate evaluate;
};

constexpr Body bodies[] = {
    // id, installed with, deterministic, implementation
    {Id::Like, TwoOrThree, Pure, oraLike},
    {Id::Concat, Any, Pure, oraConcat},
    {Id::ToCharNumber, Two, Pure, oraToCharNumber},
    {Id::ToCharDate, Two, Pure, oraToCharDate},
    {Id::ToChar, Two, Pure, oraToChar},
    {Id::ToNumber, One, Pure, oraToNumber},
    {Id::ToDate, Two, Pure, oraToDate},
    {Id::TruncDate, Two, Pure, oraTruncDate},
    {Id::TruncNumber, Two, Pure, oraTruncNumber},
    {Id::Upper, One, Pure, oraUpper},
    {Id::Lower, One, Pure, oraLower},
    {Id::Substr, TwoOrThree, Pure, oraSubstr},
    {Id::Replace, TwoOrThree, Pure, oraReplace},
    {Id::Lpad, TwoOrThree, Pure, oraLpad},
    {Id::Rpad, TwoOrThree, Pure, oraRpad},
    {Id::Mod, Two, Pure, oraMod},
    {Id::Floor, One, Pure, oraFloor},
    {Id::Ceil, One, Pure, oraCeil},
    {Id::Div, Two, Pure, oraDiv},
    {Id::DateAdd, Two, Pure, oraDateAdd},
    {Id::DateDiff, Two, Pure, oraDateDiff},
    {Id::Sysdate, None, ReadsSession, oraSysdate},
    {Id::User, None, ReadsSession, oraUser},
    {Id::GetEmpresa, None, ReadsSession, tarvoGetEmpresa},
    {Id::PermissaoEmpresa, One, ReadsSession, tarvoPermissaoEmpresa},
    {Id::FormataCodRastreabilidade, Three, Pure, tarvoFormataCodRastreabilidade},
    {Id::ReformataCodRastreabilidade, Two, Pure, tarvoReformataCodRastreabilidade},
};

} // namespace

void SubstituteFunctions::install(SqliteDatabase& db, std::shared_ptr<SessionState> state)
{
    for (const Body& f : bodies) {
        const SqliteDatabase::Function body = [state, evaluate = f.evaluate](const Args& a) { return evaluate(a, *state); };
        for (int n = f.installed.lowest; n <= f.installed.highest; ++n)
            db.createFunction(QLatin1String(SqliteForms::functionName(f.id)), n, f.deterministic, body);
    }
}
