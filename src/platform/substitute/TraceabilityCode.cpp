#include "TraceabilityCode.h"

#include <QRegularExpression>

QString TraceabilityCode::build(int company, int sif, const QDate& date)
{
    const QString head = QStringLiteral("%1/%2-%3-%4")
                             .arg(sif % 10000, 4, 10, QLatin1Char('0'))
                             .arg(date.toString(QStringLiteral("dd/MM/yy")))
                             .arg(company % 100, 2, 10, QLatin1Char('0'))
                             .arg(date.dayOfWeek());
    int sum = 0;
    int weight = 2;
    for (auto it = head.crbegin(); it != head.crend(); ++it) {
        if (it->isDigit()) {
            sum += it->digitValue() * weight;
            weight = weight == 9 ? 2 : weight + 1;
        }
    }
    return head + QStringLiteral("-%1").arg((sum * 10) % 11 % 10);
}

QVariant TraceabilityCode::format(const QVariant& company, const QVariant& sif, const QDate& date)
{
    if (company.isNull() || sif.isNull() || !date.isValid())
        return QVariant();
    return build(int(company.toDouble()), int(sif.toDouble()), date);
}

QVariant TraceabilityCode::reformat(const QVariant& company, const QVariant& stored)
{
    if (company.isNull() || stored.isNull())
        return QVariant();
    const QString text = stored.toString().trimmed();
    static const QRegularExpression lot(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = lot.match(text);
    if (!m.hasMatch())
        return text.isEmpty() ? QVariant() : QVariant(text);
    const QDate date(2000 + m.captured(4).toInt(), m.captured(3).toInt(), m.captured(2).toInt());
    if (!date.isValid())
        return text;
    return build(int(company.toDouble()), m.captured(1).toInt(), date);
}

QString TraceabilityCode::stored(int sif, const QDate& date)
{
    return QStringLiteral("%1%2").arg(sif % 10000, 4, 10, QLatin1Char('0')).arg(date.toString(QStringLiteral("ddMMyy")));
}
