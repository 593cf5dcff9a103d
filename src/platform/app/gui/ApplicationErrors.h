#pragma once

#include <QString>
#include <exception>
#include <functional>

// The module's error handling for event handlers: what a handler raises ends the command,
// never the program.
class ApplicationErrors
{
public:
    // Runs an event handler: a silent abort ends it without a message; any other error shows
    // the application's error box with its text. Nothing escapes into Qt's event dispatch.
    static void guard(const std::function<void()>& handler);
    static QString textOf(std::exception_ptr error);
};
