#pragma once

#include <QString>
#include <vector>

// Finds the named parameters (":name") of a statement text, skipping string literals, quoted
// identifiers, comments and PL/SQL assignments (":=").
class SqlParameterScanner
{
public:
    struct Occurrence
    {
        QString name; // as written, without the colon
        int position; // of the colon
        int length;   // colon included
    };

    static std::vector<Occurrence> scan(const QString& sql);
    // Each name once, in order of first appearance; names compared without letter case.
    static QStringList names(const QString& sql);
};
