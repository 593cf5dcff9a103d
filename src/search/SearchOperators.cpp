/*
 * Turns an operator entry and a search text into the right-hand side of a WHERE condition: the
 * text is trimmed, given its "%" signs and only then quoted.
 */
#include "SearchOperators.h"

const QStringList& SearchOperators::entries()
{
    // The order counts: the dialogs select a default operator by its position here.
    static const QStringList list{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                  QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return list;
}

bool SearchOperators::isLike(const QString& entry)
{
    return entry == QLatin1String("Iniciado") || entry == QLatin1String("Finalizado") || entry == QLatin1String("Contendo");
}

QString SearchOperators::trimmed(const QString& text)
{
    int first = 0;
    int last = text.size() - 1;
    // Text of blanks alone moves first to one past last, so the length below is 0 and the result
    // is empty.
    while (first <= last && text[first].unicode() <= 0x20)
        ++first;
    while (last >= first && text[last].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first + 1);
}

QString SearchOperators::literal(const QString& text)
{
    QString doubled = text;
    // O'Neil becomes 'O''Neil'.
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString SearchOperators::Predicado(const QString& operador, const QString& valor)
{
    const QString t = trimmed(valor);
    const QString percent = QStringLiteral("%");
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + literal(percent + t + percent) + QLatin1Char(' ');
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + literal(t + percent) + QLatin1Char(' ');
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + literal(percent + t) + QLatin1Char(' ');
    // The entry itself is the SQL operator here: "<=" with " 10 " gives <= '10' and a blank.
    return operador + QLatin1Char(' ') + literal(t) + QLatin1Char(' ');
}
