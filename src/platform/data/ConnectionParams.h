#pragma once

#include <QString>
#include <utility>
#include <vector>

// An ordered NAME=VALUE parameter list. Names are compared without regard to letter case and
// keep the spelling they were first set with.
class ConnectionParams
{
public:
    using Item = std::pair<QString, QString>;

    // Reads NAME=VALUE lines (ended by CR LF, LF or CR). The name is everything before the first
    // "=", the value everything after it; blanks are kept. When a name occurs on several lines
    // the first one counts; lines without "=" are skipped.
    static ConnectionParams parse(const QString& text);

    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    void remove(const QString& name);
    const std::vector<Item>& items() const { return m_items; }

    bool operator==(const ConnectionParams& other) const { return m_items == other.m_items; }
    bool operator!=(const ConnectionParams& other) const { return !(*this == other); }

private:
    int indexOf(const QString& name) const;
    std::vector<Item> m_items;
};
