#include "QueryCaptions.h"

QueryCaptions::Result QueryCaptions::ExtraiCampos(const QString& sql)
{
    Result r;
    r.Select = sql;
    const QChar quote = QLatin1Char('"');
    const int last = sql.size() - 1; // never read into a name
    int i = 0;
    while (i < last) {
        if (sql[i] != quote) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < last && sql[j] != quote)
            ++j;
        const QString name = sql.mid(i + 1, j - i - 1);
        if (!r.Campos.contains(name))
            r.Campos << name;
        r.Select.remove(quote + name + quote);
        i = j + 1;
    }
    return r;
}
