#pragma once

#include <QString>
#include <stdexcept>

// A deployment setting is missing, malformed or held in a file that may not be used.
class SettingsError : public std::runtime_error
{
public:
    explicit SettingsError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};
