#include "ConnectionParams.h"

int ConnectionParams::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString ConnectionParams::value(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : m_items[size_t(i)].second;
}

bool ConnectionParams::contains(const QString& name) const
{
    return indexOf(name) >= 0;
}

void ConnectionParams::setValue(const QString& name, const QString& value)
{
    const int i = indexOf(name);
    if (i < 0)
        m_items.emplace_back(name, value);
    else
        m_items[size_t(i)].second = value;
}

void ConnectionParams::remove(const QString& name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
}

ConnectionParams ConnectionParams::parse(const QString& text)
{
    ConnectionParams params;
    int start = 0;
    const int n = text.size();
    while (start <= n) {
        int end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = text.mid(start, end - start);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && !params.contains(line.left(eq)))
            params.m_items.emplace_back(line.left(eq), line.mid(eq + 1));
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return params;
}
