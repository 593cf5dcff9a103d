#include "ColumnList.h"

#include "SearchCase.h"

ColumnList::Result ColumnList::build(const QStringList& names, int defaultField)
{
    Result r;
    r.entries = names;
    int rowid = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (SearchCase::asciiUpper(names[i]) == QLatin1String("ROWID"))
            rowid = i;
    }
    const int wanted = defaultField - 1;
    r.selected = wanted >= 0 && wanted < names.size() ? wanted : -1;
    if (rowid >= 0) {
        r.rowid = rowid;
        r.entries.removeAt(rowid);
        if (r.selected == rowid)
            r.selected = -1;
        else if (r.selected > rowid)
            --r.selected;
    }
    return r;
}
