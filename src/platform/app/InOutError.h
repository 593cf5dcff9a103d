#pragma once

#include <QString>
#include <stdexcept>

// An input-output failure: a file that cannot be created, opened, written or closed.
class InOutError : public std::runtime_error
{
public:
    explicit InOutError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};
