#include "SubstituteFunctions.h"

#include "DatabaseError.h"
#include "OracleFormat.h"
#include "SessionState.h"
#include "SqliteDatabase.h"
#include "TraceabilityCode.h"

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
    if (!ok)
        throw DatabaseError(QStringLiteral("ORA-01722"), QStringLiteral("invalid number"));
    return d;
}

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

// Oracle's LIKE: "%" any run, "_" one character, case-sensitive, optional escape character.
bool like(const QString& s, int si, const QString& p, int pi, QChar escape)
{
    while (pi < p.size()) {
        QChar c = p[pi];
        if (!escape.isNull() && c == escape) {
            if (pi + 1 >= p.size())
                throw DatabaseError(QStringLiteral("ORA-01424"), QStringLiteral("missing or illegal character following the escape character"));
            if (si >= s.size() || s[si] != p[pi + 1])
                return false;
            ++si;
            pi += 2;
            continue;
        }
        if (c == QLatin1Char('%')) {
            while (pi < p.size() && p[pi] == QLatin1Char('%'))
                ++pi;
            if (pi == p.size())
                return true;
            for (int k = si; k <= s.size(); ++k) {
                if (like(s, k, p, pi, escape))
                    return true;
            }
            return false;
        }
        if (si >= s.size() || (c != QLatin1Char('_') && s[si] != c))
            return false;
        ++si;
        ++pi;
    }
    return si == s.size();
}

QVariant pad(const Args& a, bool left)
{
    if (a[0].isNull() || a[1].isNull())
        return QVariant();
    const QString s = asText(a[0]);
    const int n = int(number(a[1]));
    const QString filler = a.size() > 2 ? a[2].toString() : QStringLiteral(" ");
    if (n <= 0 || filler.isEmpty())
        return QVariant();
    if (s.size() >= n)
        return text(s.left(n));
    QString fill;
    while (fill.size() < n - s.size())
        fill += filler;
    fill.truncate(n - int(s.size()));
    return left ? fill + s : s + fill;
}

} // namespace

void SubstituteFunctions::install(SqliteDatabase& db, std::shared_ptr<SessionState> state)
{
    auto likeFn = [](const Args& a) -> QVariant {
        if (a[0].isNull() || a[1].isNull() || (a.size() > 2 && a[2].isNull()))
            return QVariant();
        QChar escape;
        if (a.size() > 2) {
            const QString e = a[2].toString();
            if (e.size() != 1)
                throw DatabaseError(QStringLiteral("ORA-01425"), QStringLiteral("escape character must be character string of length 1"));
            escape = e[0];
        }
        return qlonglong(like(asText(a[1]), 0, asText(a[0]), 0, escape));
    };
    db.createFunction(QStringLiteral("like"), 2, true, likeFn);
    db.createFunction(QStringLiteral("like"), 3, true, likeFn);

    db.createFunction(QStringLiteral("ora_concat"), -1, true, [](const Args& a) {
        QString s;
        for (const QVariant& v : a) {
            if (!v.isNull())
                s += asText(v);
        }
        return text(s);
    });
    db.createFunction(QStringLiteral("ora_to_char_number"), 2, true, [](const Args& a) -> QVariant {
        if (a[0].isNull())
            return QVariant();
        const double d = number(a[0]);
        return text(a[1].isNull() ? OracleFormat::numberToText(d) : OracleFormat::formatNumber(d, a[1].toString()));
    });
    db.createFunction(QStringLiteral("ora_to_char_date"), 2, true, [](const Args& a) -> QVariant {
        if (a[0].isNull())
            return QVariant();
        return text(OracleFormat::formatDate(date(a[0]), a[1].isNull() ? QString() : a[1].toString()));
    });
    db.createFunction(QStringLiteral("ora_to_char"), 2, true, [](const Args& a) -> QVariant {
        if (a[0].isNull())
            return QVariant();
        if (isNumber(a[0]))
            return text(a[1].isNull() ? OracleFormat::numberToText(a[0].toDouble()) : OracleFormat::formatNumber(a[0].toDouble(), a[1].toString()));
        const QDateTime t = OracleFormat::fromStorage(a[0].toString());
        if (t.isValid())
            return text(OracleFormat::formatDate(t, a[1].isNull() ? QString() : a[1].toString()));
        return a[0];
    });
    db.createFunction(QStringLiteral("ora_to_number"), 1, true, [](const Args& a) -> QVariant {
        return a[0].isNull() ? QVariant() : numberValue(number(a[0]));
    });
    db.createFunction(QStringLiteral("ora_to_date"), 2, true, [](const Args& a) -> QVariant {
        if (a[0].isNull())
            return QVariant();
        return OracleFormat::toStorage(OracleFormat::parseDate(a[0].toString(), a[1].isNull() ? QString() : a[1].toString()));
    });
    db.createFunction(QStringLiteral("ora_trunc_date"), 2, true, [](const Args& a) -> QVariant {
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
        return OracleFormat::toStorage(QDateTime(truncated, QTime(0, 0), Qt::UTC));
    });
    db.createFunction(QStringLiteral("ora_trunc_number"), 2, true, [](const Args& a) -> QVariant {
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
    });
    db.createFunction(QStringLiteral("ora_upper"), 1, true, [](const Args& a) -> QVariant {
        return a[0].isNull() ? QVariant() : text(asText(a[0]).toUpper());
    });
    db.createFunction(QStringLiteral("ora_lower"), 1, true, [](const Args& a) -> QVariant {
        return a[0].isNull() ? QVariant() : text(asText(a[0]).toLower());
    });
    db.createFunction(QStringLiteral("ora_substr"), -1, true, [](const Args& a) -> QVariant {
        if (a.size() < 2 || a.size() > 3)
            throw DatabaseError(QStringLiteral("ORA-00909"), QStringLiteral("invalid number of arguments"));
        for (const QVariant& v : a) {
            if (v.isNull())
                return QVariant();
        }
        const QString s = asText(a[0]);
        int start = int(number(a[1]));
        if (start == 0)
            start = 1;
        if (start < 0)
            start = int(s.size()) + start + 1;
        if (start < 1 || start > s.size())
            return QVariant();
        const int length = a.size() > 2 ? int(number(a[2])) : int(s.size());
        if (length < 1)
            return QVariant();
        return text(s.mid(start - 1, length));
    });
    db.createFunction(QStringLiteral("ora_replace"), -1, true, [](const Args& a) -> QVariant {
        if (a[0].isNull())
            return QVariant();
        QString s = asText(a[0]);
        if (a[1].isNull())
            return text(s);
        return text(s.replace(asText(a[1]), a.size() > 2 && !a[2].isNull() ? asText(a[2]) : QString()));
    });
    db.createFunction(QStringLiteral("ora_lpad"), -1, true, [](const Args& a) { return pad(a, true); });
    db.createFunction(QStringLiteral("ora_rpad"), -1, true, [](const Args& a) { return pad(a, false); });
    db.createFunction(QStringLiteral("ora_mod"), 2, true, [](const Args& a) -> QVariant {
        if (a[0].isNull() || a[1].isNull())
            return QVariant();
        const double m = number(a[0]);
        const double n = number(a[1]);
        return numberValue(n == 0 ? m : std::fmod(m, n));
    });
    db.createFunction(QStringLiteral("ora_floor"), 1, true, [](const Args& a) -> QVariant {
        return a[0].isNull() ? QVariant() : numberValue(std::floor(number(a[0])));
    });
    db.createFunction(QStringLiteral("ora_ceil"), 1, true, [](const Args& a) -> QVariant {
        return a[0].isNull() ? QVariant() : numberValue(std::ceil(number(a[0])));
    });
    db.createFunction(QStringLiteral("ora_div"), 2, true, [](const Args& a) -> QVariant {
        if (a[0].isNull() || a[1].isNull())
            return QVariant();
        const double d = number(a[1]);
        if (d == 0)
            throw DatabaseError(QStringLiteral("ORA-01476"), QStringLiteral("divisor is equal to zero"));
        return numberValue(number(a[0]) / d);
    });
    db.createFunction(QStringLiteral("ora_date_add"), 2, true, [](const Args& a) -> QVariant {
        if (a[0].isNull() || a[1].isNull())
            return QVariant();
        const double seconds = std::round(number(a[1]) * 86400.0);
        if (!(std::fabs(seconds) < 1e12)) // some 30,000 years: past any date Oracle can hold
            throw DatabaseError(QStringLiteral("ORA-01841"),
                                QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
        return OracleFormat::toStorage(date(a[0]).addSecs(qint64(seconds)));
    });
    db.createFunction(QStringLiteral("ora_date_diff"), 2, true, [](const Args& a) -> QVariant {
        if (a[0].isNull() || a[1].isNull())
            return QVariant();
        return numberValue(double(date(a[1]).secsTo(date(a[0]))) / 86400.0);
    });

    db.createFunction(QStringLiteral("ora_sysdate"), 0, false, [state](const Args&) -> QVariant {
        return OracleFormat::toStorage(state->statementTime);
    });
    db.createFunction(QStringLiteral("ora_user"), 0, false, [state](const Args&) -> QVariant { return state->user; });
    db.createFunction(QStringLiteral("tarvo_get_empresa"), 0, false, [state](const Args&) -> QVariant {
        return state->company.isNull() ? QVariant() : numberValue(state->company.toDouble());
    });
    db.createFunction(QStringLiteral("tarvo_permissao_empresa"), 1, false, [state](const Args& a) -> QVariant {
        if (a[0].isNull())
            return qlonglong(0);
        const double code = number(a[0]);
        const bool company = code == std::floor(code) && std::fabs(code) < 2147483648.0;
        return qlonglong(company && state->rights.contains(int(code)) ? 1 : 0);
    });
    db.createFunction(QStringLiteral("tarvo_formata_cod_rastreabilidade"), 3, true, [](const Args& a) -> QVariant {
        const QDate d = a[2].isNull() ? QDate() : date(a[2]).date();
        return TraceabilityCode::format(a[0].isNull() ? QVariant() : QVariant(number(a[0])),
                                        a[1].isNull() ? QVariant() : QVariant(number(a[1])), d);
    });
    db.createFunction(QStringLiteral("tarvo_reformata_cod_rastreabilidade"), 2, true, [](const Args& a) -> QVariant {
        return TraceabilityCode::reformat(a[0].isNull() ? QVariant() : QVariant(number(a[0])), a[1]);
    });
}
