#pragma once

#include <QString>
#include <vector>

// Oracle's LIKE: "%" any run of characters, "_" exactly one, case-sensitive, with an optional
// escape character that makes the next "%" or "_" (or any character) literal.
//
// A search text comes from the user, so the match is bounded whatever it holds: the text is
// read once, and a mismatch goes back only to the last "%" seen (what came before it is already
// matched for good). A match costs at most (text length + 1) x (pattern length + 1) character
// comparisons, and a pattern with one "%" run, the usual "%word%", costs time linear in the text.
class OracleLike
{
public:
    // Throws DatabaseError ORA-01424 when the pattern ends with the escape character.
    OracleLike(const QString& pattern, QChar escape);

    bool matches(const QString& text);
    // The character comparisons the last matches() made: the measure of its cost.
    qint64 comparisons() const { return m_comparisons; }

private:
    // A pattern element: a character to match (literal or "_"), or a run of "%".
    struct Element
    {
        enum class Kind { Character, AnyOne, AnyRun } kind;
        QChar character;
    };

    std::vector<Element> m_elements;
    qint64 m_comparisons = 0;
};
