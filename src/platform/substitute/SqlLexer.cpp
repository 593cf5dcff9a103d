/*
 * Splits an SQL statement into tokens in a single left-to-right pass. Blanks and comments are
 * dropped, and what remains is sorted by its first character into quoted text, numbers,
 * identifiers, binds and symbols. Each token records its zero-based offset, and a closing token
 * positioned at the text's length ends the list, even for empty input. Unterminated text and
 * unknown characters throw DatabaseError.
 */
#include "SqlLexer.h"

#include "DatabaseError.h"

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Digits, "$" and "#" may continue a name but not start one. Bind names are held to this looser
// test from their first character, so ":1" is a bind.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

std::vector<SqlToken> SqlLexer::tokenize(const QString& sql)
{
    std::vector<SqlToken> tokens;
    const int n = sql.size();
    int i = 0;
    // Gives a null character past the end, so looking ahead needs no bounds check.
    auto at = [&](int k) { return k < n ? sql[k] : QChar(); };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Has to come before the symbol branch, which would read "--" as two minus signs. The line
        // break is left for the blank test.
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                throw DatabaseError(QStringLiteral("ORA-01742"), QStringLiteral("comment not properly terminated"));
            i = end + 2;
            continue;
        }
        SqlToken token;
        token.position = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote stands for one: 'it''s' yields it's. Comment marks inside
                    // quotes stay text, because the whole literal is consumed here.
                    if (at(j + 1) == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                text += sql[j++];
            }
            if (!closed) {
                if (c == QLatin1Char('\''))
                    throw DatabaseError(QStringLiteral("ORA-01756"), QStringLiteral("quoted string not properly terminated"));
                throw DatabaseError(QStringLiteral("ORA-01740"), QStringLiteral("missing double quote in identifier"));
            }
            // The text is stored without its quotes, so the type alone tells 'A' from "A".
            token.type = c == QLatin1Char('\'') ? SqlToken::Type::String : SqlToken::Type::QuotedIdentifier;
            token.text = text;
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            int j = i;
            while (j < n && (sql[j].isDigit() || sql[j] == QLatin1Char('.')))
                ++j;
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                // The exponent is taken only when a digit follows: "1e5" is one number, while "1e"
                // gives the number 1 and then the identifier e.
                int k = j + 1;
                if (at(k) == QLatin1Char('+') || at(k) == QLatin1Char('-'))
                    ++k;
                if (at(k).isDigit()) {
                    j = k;
                    while (j < n && sql[j].isDigit())
                        ++j;
                }
            }
            token.type = SqlToken::Type::Number;
            token.text = sql.mid(i, j - i);
            i = j;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            // Keywords arrive as identifiers too, in the case they were written.
            token.type = SqlToken::Type::Identifier;
            token.text = sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && (isIdentChar(at(i + 1)))) {
            // The name is stored without its colon. ":=" does not come here, since "=" cannot be
            // part of a name.
            int j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            token.type = SqlToken::Type::Bind;
            token.text = sql.mid(i + 1, j - i - 1);
            i = j;
        } else {
            token.type = SqlToken::Type::Symbol;
            // "(+)" may carry blanks inside; it is one marker.
            if (c == QLatin1Char('(')) {
                // Looks ahead without moving i, so "( + )" becomes one token while "(+5)" falls
                // through and yields a plain "(".
                int j = i + 1;
                while (j < n && sql[j].isSpace())
                    ++j;
                if (at(j) == QLatin1Char('+')) {
                    int k = j + 1;
                    while (k < n && sql[k].isSpace())
                        ++k;
                    if (at(k) == QLatin1Char(')')) {
                        token.text = QStringLiteral("(+)");
                        i = k + 1;
                        tokens.push_back(token);
                        continue;
                    }
                }
            }
            // Pairs are tried before single characters, or "<=" would come out as "<" and "=".
            static const char* const twoChar[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
            const QString two = sql.mid(i, 2);
            bool matched = false;
            for (const char* s : twoChar) {
                if (two == QLatin1String(s)) {
                    token.text = two;
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                // Characters valid only in a pair, such as "|", "!" and "^", are missing from this
                // list and rejected when they stand alone. The message counts positions from 1.
                static const QString single = QStringLiteral("(),.;*+-/=<>");
                if (!single.contains(c))
                    throw DatabaseError(QStringLiteral("ORA-00911"),
                                        QStringLiteral("invalid character \"%1\" at position %2").arg(c).arg(i + 1));
                token.text = QString(c);
                ++i;
            }
        }
        tokens.push_back(token);
    }
    SqlToken end;
    end.position = n;
    tokens.push_back(end);
    return tokens;
}
