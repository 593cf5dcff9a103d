#include "SqlLexer.h"

#include "DatabaseError.h"

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

std::vector<SqlToken> SqlLexer::tokenize(const QString& sql)
{
    SqlLexer lexer(sql);
    std::vector<SqlToken> tokens;
    while (lexer.skipBlanksAndComments())
        tokens.push_back(lexer.next());
    SqlToken end;
    end.position = lexer.m_size;
    tokens.push_back(end);
    return tokens;
}

SqlLexer::SqlLexer(const QString& sql)
    : m_sql(sql)
    , m_size(int(sql.size()))
{
}

bool SqlLexer::skipBlanksAndComments()
{
    while (m_pos < m_size) {
        const QChar c = m_sql[m_pos];
        if (c.isSpace()) {
            ++m_pos;
        } else if (c == QLatin1Char('-') && at(m_pos + 1) == QLatin1Char('-')) {
            while (m_pos < m_size && m_sql[m_pos] != QLatin1Char('\n') && m_sql[m_pos] != QLatin1Char('\r'))
                ++m_pos;
        } else if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('*')) {
            const int end = int(m_sql.indexOf(QLatin1String("*/"), m_pos + 2));
            if (end < 0)
                throw DatabaseError(QStringLiteral("ORA-01742"), QStringLiteral("comment not properly terminated"));
            m_pos = end + 2;
        } else {
            return true;
        }
    }
    return false;
}

SqlToken SqlLexer::next()
{
    const QChar c = m_sql[m_pos];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return quoted(c);
    if (c.isDigit() || (c == QLatin1Char('.') && at(m_pos + 1).isDigit()))
        return number();
    if (isIdentStart(c))
        return identifier();
    if (c == QLatin1Char(':') && isIdentChar(at(m_pos + 1)))
        return bind();
    return symbol();
}

SqlToken SqlLexer::token(SqlToken::Type type, const QString& text, int end)
{
    SqlToken t;
    t.type = type;
    t.text = text;
    t.position = m_pos;
    m_pos = end;
    return t;
}

// A string literal or a quoted identifier; a doubled quote stands for one.
SqlToken SqlLexer::quoted(QChar quote)
{
    QString text;
    int j = m_pos + 1;
    bool closed = false;
    while (j < m_size) {
        if (m_sql[j] == quote) {
            if (at(j + 1) == quote) {
                text += quote;
                j += 2;
                continue;
            }
            closed = true;
            break;
        }
        text += m_sql[j++];
    }
    const bool literal = quote == QLatin1Char('\'');
    if (!closed) {
        if (literal)
            throw DatabaseError(QStringLiteral("ORA-01756"), QStringLiteral("quoted string not properly terminated"));
        throw DatabaseError(QStringLiteral("ORA-01740"), QStringLiteral("missing double quote in identifier"));
    }
    return token(literal ? SqlToken::Type::String : SqlToken::Type::QuotedIdentifier, text, j + 1);
}

// Digits with at most one point, then an optional exponent. A second point
// starts the next token, as on the server: "1..5" is "1." then ".5".
SqlToken SqlLexer::number()
{
    int j = m_pos;
    bool point = false;
    while (j < m_size && (m_sql[j].isDigit() || (!point && m_sql[j] == QLatin1Char('.')))) {
        point = point || m_sql[j] == QLatin1Char('.');
        ++j;
    }
    if (j < m_size && (m_sql[j] == QLatin1Char('e') || m_sql[j] == QLatin1Char('E'))) {
        int k = j + 1;
        if (at(k) == QLatin1Char('+') || at(k) == QLatin1Char('-'))
            ++k;
        if (at(k).isDigit()) {
            j = k;
            while (j < m_size && m_sql[j].isDigit())
                ++j;
        }
    }
    return token(SqlToken::Type::Number, m_sql.mid(m_pos, j - m_pos), j);
}

SqlToken SqlLexer::identifier()
{
    int j = m_pos;
    while (j < m_size && isIdentChar(m_sql[j]))
        ++j;
    return token(SqlToken::Type::Identifier, m_sql.mid(m_pos, j - m_pos), j);
}

// ":name"; the token holds the name without the colon.
SqlToken SqlLexer::bind()
{
    int j = m_pos + 1;
    while (j < m_size && isIdentChar(m_sql[j]))
        ++j;
    return token(SqlToken::Type::Bind, m_sql.mid(m_pos + 1, j - m_pos - 1), j);
}

SqlToken SqlLexer::symbol()
{
    if (const int end = outerJoinMarkerEnd(); end > 0)
        return token(SqlToken::Type::Symbol, QStringLiteral("(+)"), end);
    static const char* const twoChar[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
    const QString two = m_sql.mid(m_pos, 2);
    for (const char* s : twoChar) {
        if (two == QLatin1String(s))
            return token(SqlToken::Type::Symbol, two, m_pos + 2);
    }
    static const QString single = QStringLiteral("(),.;*+-/=<>");
    const QChar c = m_sql[m_pos];
    if (!single.contains(c))
        throw DatabaseError(QStringLiteral("ORA-00911"), QStringLiteral("invalid character \"%1\" at position %2").arg(c).arg(m_pos + 1));
    return token(SqlToken::Type::Symbol, QString(c), m_pos + 1);
}

// "(+)" may carry blanks inside; it is one marker. Returns where it ends, or -1.
int SqlLexer::outerJoinMarkerEnd() const
{
    if (m_sql[m_pos] != QLatin1Char('('))
        return -1;
    int j = m_pos + 1;
    while (j < m_size && m_sql[j].isSpace())
        ++j;
    if (at(j) != QLatin1Char('+'))
        return -1;
    int k = j + 1;
    while (k < m_size && m_sql[k].isSpace())
        ++k;
    return at(k) == QLatin1Char(')') ? k + 1 : -1;
}
