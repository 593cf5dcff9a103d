#pragma once

#include <QString>
#include <functional>

// The module's error handling for event handlers, and the seam through which message boxes
// and modal windows are shown, so that tests can answer them without a screen.
class ApplicationErrors
{
public:
    // Runs an event handler: a silent abort ends it without a message; any other error shows
    // the application's error box with its text. Nothing escapes into Qt's event dispatch.
    static void guard(const std::function<void()>& handler);
    static QString textOf(std::exception_ptr error);

    using ErrorBox = std::function<void(const QString& text)>;
    // Replaces the error box (tests); an empty function restores the real one.
    static void setErrorBox(ErrorBox box);
    static void showError(const QString& text);
    // A warning box with one OK button, replaceable the same way.
    static void setWarningBox(ErrorBox box);
    static void showWarning(const QString& text);
};
