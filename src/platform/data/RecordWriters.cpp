#include "RecordWriters.h"

#include <algorithm>

void RecordWriters::add(QObject* writer, std::function<void()> write)
{
    remove(writer);
    m_writers.emplace_back(writer, std::move(write));
}

void RecordWriters::remove(QObject* writer)
{
    m_writers.erase(std::remove_if(m_writers.begin(), m_writers.end(),
                                   [writer](const auto& w) { return w.first.isNull() || w.first == writer; }),
                    m_writers.end());
}

void RecordWriters::run() const
{
    // A writer may add or remove writers: run a copy.
    const auto writers = m_writers;
    for (const auto& w : writers) {
        if (w.first)
            w.second();
    }
}
