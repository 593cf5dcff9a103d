#pragma once

#include "SqlToken.h"

#include <vector>

// Splits an Oracle statement into tokens. Comments (including program tags such as
// "/*PRG#8466*/") are dropped; "(+)" is one symbol. Throws DatabaseError on an unterminated
// literal or a character Oracle SQL does not use.
class SqlLexer
{
public:
    static std::vector<SqlToken> tokenize(const QString& sql);

private:
    explicit SqlLexer(const QString& sql);

    // Moves past blanks and comments; false at the end of the text.
    bool skipBlanksAndComments();
    // The token that starts at the current position, which is left after it.
    SqlToken next();
    SqlToken quoted(QChar quote);
    SqlToken number();
    SqlToken identifier();
    SqlToken bind();
    SqlToken symbol();
    int outerJoinMarkerEnd() const;

    QChar at(int k) const { return k < m_size ? m_sql[k] : QChar(); }
    SqlToken token(SqlToken::Type type, const QString& text, int end);

    const QString& m_sql;
    const int m_size;
    int m_pos = 0;
};
