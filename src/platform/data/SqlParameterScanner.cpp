#include "SqlParameterScanner.h"

#include <QStringList>

static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

std::vector<SqlParameterScanner::Occurrence> SqlParameterScanner::scan(const QString& sql)
{
    std::vector<Occurrence> found;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled quote stays inside.
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            found.push_back({sql.mid(i + 1, j - i - 1), i, j - i});
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            i += 2; // a literal "::" is no parameter
        } else {
            ++i;
        }
    }
    return found;
}

QStringList SqlParameterScanner::names(const QString& sql)
{
    QStringList result;
    for (const Occurrence& o : scan(sql)) {
        bool seen = false;
        for (const QString& name : result)
            seen = seen || name.compare(o.name, Qt::CaseInsensitive) == 0;
        if (!seen)
            result << o.name;
    }
    return result;
}
