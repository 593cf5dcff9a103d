#pragma once

#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

class QObject;

// The controls that store a pending value into the edited row before it posts: each is a writer
// object and the function that writes. A writer whose object is gone is skipped and forgotten.
class RecordWriters
{
public:
    // Adds the writer at the end; a writer added again moves there with its new function.
    void add(QObject* writer, std::function<void()> write);
    void remove(QObject* writer);
    // Runs every living writer in the order added; errors pass on.
    void run() const;

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_writers;
};
