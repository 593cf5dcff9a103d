#pragma once

#include <QString>
#include <QStringList>

// The operator list every search dialog offers, and the predicate each entry writes. The search
// text always goes into the statement as a string literal with its single quotes doubled; "%"
// and "_" typed by the user keep their pattern meaning inside the LIKE forms.
class SearchOperators
{
public:
    // "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>".
    static const QStringList& entries();
    // The three entries written as LIKE patterns.
    static bool isLike(const QString& entry);

    // The predicate for an entry and an (already case-converted) search text, ending in one
    // blank: "LIKE '%T%' " for "Contendo", "LIKE 'T%' " for "Iniciado", "LIKE '%T' " for
    // "Finalizado", otherwise the entry, a blank and 'T'. T is the text without leading and
    // trailing blanks and control characters, quotes doubled. Entries compare exactly.
    static QString Predicado(const QString& operador, const QString& valor);

    // Blanks and control characters removed from both ends.
    static QString trimmed(const QString& text);
    // The text between single quotes, each embedded quote doubled.
    static QString literal(const QString& text);
};
