#include "FilterExpression.h"

#include "DatabaseError.h"
#include "RowSetModel.h"
#include "UtcDateTime.h"

#include <QDateTime>
#include <QLocale>
#include <memory>
#include <optional>
#include <vector>

namespace {

DatabaseError expressionError(const QString& text)
{
    return DatabaseError(QString(), text);
}

bool isOperatorChar(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=');
}

// "%" any run of characters, "_" one character; everything else matches itself, case included.
// The shapes a search writes (exact, prefix, suffix, infix) take the direct string functions,
// which keeps a keystroke over a large result within one frame.
class LikePattern
{
public:
    explicit LikePattern(const QString& pattern)
        : m_pattern(pattern)
    {
        const bool leading = pattern.startsWith(QLatin1Char('%'));
        const bool trailing = pattern.size() > int(leading) && pattern.endsWith(QLatin1Char('%'));
        m_core = pattern.mid(int(leading), pattern.size() - int(leading) - int(trailing));
        if (m_core.contains(QLatin1Char('%')) || m_core.contains(QLatin1Char('_')))
            m_shape = Shape::General;
        else if (leading && trailing)
            m_shape = Shape::Contains;
        else if (leading)
            m_shape = Shape::EndsWith;
        else if (trailing)
            m_shape = Shape::StartsWith;
        else
            m_shape = Shape::Exact;
    }

    bool matches(const QString& text) const
    {
        switch (m_shape) {
        case Shape::Exact: return text == m_core;
        case Shape::StartsWith: return text.startsWith(m_core);
        case Shape::EndsWith: return text.endsWith(m_core);
        case Shape::Contains: return text.contains(m_core);
        case Shape::General: break;
        }
        return general(text);
    }

private:
    enum class Shape { Exact, StartsWith, EndsWith, Contains, General };

    // Greedy match that backs up to the last "%" on a mismatch: linear for one "%", never
    // worse than text length times pattern length.
    bool general(const QString& text) const
    {
        const int tn = text.size();
        const int pn = m_pattern.size();
        int t = 0, p = 0, starP = -1, starT = 0;
        while (t < tn) {
            if (p < pn && m_pattern[p] == QLatin1Char('%')) {
                starP = p++;
                starT = t;
            } else if (p < pn && (m_pattern[p] == QLatin1Char('_') || m_pattern[p] == text[t])) {
                ++t;
                ++p;
            } else if (starP >= 0) {
                p = starP + 1;
                t = ++starT;
            } else {
                return false;
            }
        }
        while (p < pn && m_pattern[p] == QLatin1Char('%'))
            ++p;
        return p == pn;
    }

    QString m_pattern;
    QString m_core;
    Shape m_shape = Shape::General;
};

template <typename T>
bool compare(FilterExpression::Operator op, const T& a, const T& b)
{
    switch (op) {
    case FilterExpression::Operator::Equal: return a == b;
    case FilterExpression::Operator::NotEqual: return !(a == b);
    case FilterExpression::Operator::Less: return a < b;
    case FilterExpression::Operator::LessEqual: return !(b < a);
    case FilterExpression::Operator::Greater: return b < a;
    case FilterExpression::Operator::GreaterEqual: return !(a < b);
    case FilterExpression::Operator::Like: break;
    }
    return false;
}

std::optional<double> readNumber(const QString& text)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double d = locale.toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The stamp a date field keeps: wall-clock time read as UTC, in milliseconds.
std::optional<qint64> readStamp(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm", "dd/MM/yyyy HH:mm:ss"}) {
        QDateTime value = QDateTime::fromString(t, QLatin1String(format));
        if (value.isValid())
            return UtcDateTime::of(value.date(), value.time()).toMSecsSinceEpoch();
    }
    return std::nullopt;
}

// Judges each distinct text of a text column once; a row reads the verdict of its text's number.
// A keystroke over a large result then costs one look-up per row, whatever the pattern.
template <typename Test>
RowSet::Filter byDistinctText(int column, Test test)
{
    struct Verdicts
    {
        quint64 generation = 0;
        std::vector<signed char> known; // -1 not judged yet, 0 no, 1 yes
    };
    auto verdicts = std::make_shared<Verdicts>();
    return [column, test, verdicts](const RowSet& r, int row) {
        const RowStore& s = r.store();
        const int id = s.textId(row, column);
        if (id < 0)
            return false;
        if (verdicts->generation != s.generation()) {
            verdicts->generation = s.generation();
            verdicts->known.clear();
        }
        if (size_t(id) >= verdicts->known.size())
            verdicts->known.resize(size_t(s.distinctTexts(column)), -1);
        signed char& v = verdicts->known[size_t(id)];
        if (v < 0)
            v = test(s.distinctText(column, id)) ? 1 : 0;
        return v == 1;
    };
}

} // namespace

FilterExpression::FilterExpression(const QString& fieldName, Operator op, const QString& literal)
    : m_field(fieldName)
    , m_op(op)
    , m_literal(literal)
{
}

QString FilterExpression::quotedName(const QString& fieldName)
{
    for (const QChar c : fieldName) {
        if (c.isSpace() || isOperatorChar(c) || c == QLatin1Char('\'') || c == QLatin1Char('['))
            return QLatin1Char('[') + fieldName + QLatin1Char(']');
    }
    return fieldName;
}

FilterExpression FilterExpression::parse(const QString& expression)
{
    const QString& s = expression;
    const int n = s.size();
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && s[i].isSpace())
            ++i;
    };
    auto fail = [&](const QString& what) {
        return expressionError(QStringLiteral("Filter expression \"%1\": %2").arg(expression, what));
    };

    skipBlanks();
    QString field;
    if (i < n && s[i] == QLatin1Char('[')) {
        const int close = s.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            throw fail(QStringLiteral("field name not closed by \"]\""));
        field = s.mid(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const int start = i;
        while (i < n && !s[i].isSpace() && !isOperatorChar(s[i]) && s[i] != QLatin1Char('\''))
            ++i;
        field = s.mid(start, i - start);
    }
    if (field.isEmpty())
        throw fail(QStringLiteral("field name expected"));

    skipBlanks();
    Operator op;
    auto at = [&](const char* token) { return s.mid(i, int(qstrlen(token))).compare(QLatin1String(token), Qt::CaseInsensitive) == 0; };
    if (at("LIKE") && i + 4 < n && (s[i + 4].isSpace() || s[i + 4] == QLatin1Char('\''))) {
        op = Operator::Like;
        i += 4;
    } else if (at("<=")) {
        op = Operator::LessEqual;
        i += 2;
    } else if (at(">=")) {
        op = Operator::GreaterEqual;
        i += 2;
    } else if (at("<>")) {
        op = Operator::NotEqual;
        i += 2;
    } else if (at("<")) {
        op = Operator::Less;
        ++i;
    } else if (at(">")) {
        op = Operator::Greater;
        ++i;
    } else if (at("=")) {
        op = Operator::Equal;
        ++i;
    } else {
        throw fail(QStringLiteral("operator expected after %1").arg(field));
    }

    skipBlanks();
    if (i >= n || s[i] != QLatin1Char('\''))
        throw fail(QStringLiteral("string literal expected"));
    QString literal;
    for (++i;; ++i) {
        if (i >= n)
            throw fail(QStringLiteral("string literal not terminated"));
        if (s[i] == QLatin1Char('\'')) {
            if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                literal += QLatin1Char('\'');
                ++i;
                continue;
            }
            ++i;
            break;
        }
        literal += s[i];
    }
    skipBlanks();
    if (i < n)
        throw fail(QStringLiteral("unexpected text after the literal"));
    return FilterExpression(field, op, literal);
}

RowSet::Filter FilterExpression::bind(const RowSet& rows) const
{
    const Field* field = rows.findField(m_field);
    if (!field)
        throw expressionError(QStringLiteral("%1: Field '%2' not found").arg(rows.objectName(), m_field));
    const int column = field->index();
    const FieldType type = field->dataType();
    const Operator op = m_op;

    if (op == Operator::Like) {
        const LikePattern pattern(m_literal);
        if (type == FieldType::String)
            return byDistinctText(column, [pattern](const QString& text) { return pattern.matches(text); });
        return [column, type, pattern](const RowSet& r, int row) {
            const RowStore& s = r.store();
            return !s.isNull(row, column) && pattern.matches(RowSetModel::displayText(s.value(row, column), type));
        };
    }
    if (isNumericType(type)) {
        const std::optional<double> wanted = readNumber(m_literal);
        if (!wanted)
            return [](const RowSet&, int) { return false; };
        const double w = *wanted;
        return [column, op, w](const RowSet& r, int row) {
            const RowStore& s = r.store();
            return !s.isNull(row, column) && compare(op, s.number(row, column), w);
        };
    }
    if (isDateType(type)) {
        const std::optional<qint64> wanted = readStamp(m_literal);
        if (!wanted)
            return [](const RowSet&, int) { return false; };
        const qint64 w = *wanted;
        return [column, op, w](const RowSet& r, int row) {
            const RowStore& s = r.store();
            return !s.isNull(row, column) && compare(op, s.stamp(row, column), w);
        };
    }
    const QString wanted = m_literal;
    return byDistinctText(column, [op, wanted](const QString& text) { return compare(op, text, wanted); });
}
