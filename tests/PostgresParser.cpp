#include "PostgresParser.h"

#include <pg_query.h>

namespace {

QString withPostgresParameters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    QChar quote;
    for (const QChar c : text) {
        if (quote.isNull() && (c == QLatin1Char('\'') || c == QLatin1Char('"')))
            quote = c;
        else if (c == quote)
            quote = QChar();
        out += quote.isNull() && c == QLatin1Char('?') ? QLatin1Char('$') : c;
    }
    return out;
}

} // namespace

QString PostgresParser::error(const QString& bridgeText)
{
    const QByteArray text = withPostgresParameters(bridgeText).toUtf8();
    PgQueryParseResult result = pg_query_parse(text.constData());
    QString message;
    if (result.error)
        message = QStringLiteral("%1 at %2").arg(QString::fromUtf8(result.error->message)).arg(result.error->cursorpos);
    pg_query_free_parse_result(result);
    return message;
}
