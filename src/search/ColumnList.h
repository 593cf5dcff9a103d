#pragma once

#include <QStringList>

// The column list of a word search: the names in order, the default entry selected, and the
// last ROWID entry (letter case aside) dropped after the selection is made, so that a default
// position counts a ROWID entry that comes before it. Selecting the ROWID entry itself, or a
// position outside the list, leaves no entry selected.
class ColumnList
{
public:
    struct Result
    {
        QStringList entries;
        int selected = -1; // index into entries, -1 for none
        int rowid = -1;    // index into the names of the ROWID entry dropped, -1 for none

        // The position among the names (the result's columns) of an entry.
        int namePosition(int entry) const { return entry >= 0 && rowid >= 0 && entry >= rowid ? entry + 1 : entry; }
    };

    // defaultField is 1-based, as callers give it.
    static Result build(const QStringList& names, int defaultField);
};
