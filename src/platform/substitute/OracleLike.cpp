/*
 * Compiles a LIKE pattern once into a list of elements and matches texts against it without
 * recursion. The constructor resolves escapes and merges runs of "%", so matches() deals with just
 * three kinds of element. Each call restarts the comparison count, which makes matches() a
 * non-const method.
 */
#include "OracleLike.h"

#include "DatabaseError.h"

OracleLike::OracleLike(const QString& pattern, QChar escape)
{
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Tested before the wildcards, so an escaped "%" or "_" is stored as a plain character. A
        // null escape means there is none.
        if (!escape.isNull() && c == escape) {
            if (i + 1 >= pattern.size())
                throw DatabaseError(QStringLiteral("ORA-01424"), QStringLiteral("missing or illegal character following the escape character"));
            m_elements.push_back({Element::Kind::Character, pattern[++i]});
        } else if (c == QLatin1Char('%')) {
            // A run of "%" is one "%".
            if (m_elements.empty() || m_elements.back().kind != Element::Kind::AnyRun)
                m_elements.push_back({Element::Kind::AnyRun, QChar()});
        } else if (c == QLatin1Char('_')) {
            m_elements.push_back({Element::Kind::AnyOne, QChar()});
        } else {
            m_elements.push_back({Element::Kind::Character, c});
        }
    }
}

// Example: "%ab" on "aab" first pairs "a", then fails on the second "a". The "%" takes one
// character, and "ab" matches from position 1.
bool OracleLike::matches(const QString& text)
{
    m_comparisons = 0;
    const size_t count = m_elements.size();
    const int size = int(text.size());
    size_t p = 0;
    int t = 0;
    // The element after the last "%" seen, and where in the text that "%" ends for now.
    bool afterRun = false;
    size_t resumeAt = 0;
    int resumeText = 0;
    while (t < size) {
        if (p < count && m_elements[p].kind == Element::Kind::AnyRun) {
            afterRun = true;
            resumeAt = ++p;
            resumeText = t;
            continue;
        }
        ++m_comparisons;
        // Reaching the pattern's end with text left counts as a mismatch.
        if (p < count && (m_elements[p].kind == Element::Kind::AnyOne || m_elements[p].character == text[t])) {
            ++p;
            ++t;
        } else if (afterRun) {
            // The last "%" takes one more character, and what follows it is tried from there.
            p = resumeAt;
            t = ++resumeText;
        } else {
            return false;
        }
    }
    // A "%" left at the end matches the empty run.
    while (p < count && m_elements[p].kind == Element::Kind::AnyRun)
        ++p;
    return p == count;
}
