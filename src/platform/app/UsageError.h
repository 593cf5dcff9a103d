#pragma once

#include <QString>
#include <stdexcept>

// A command line a program cannot follow: it says what is wrong, prints its usage and exits
// with 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};
