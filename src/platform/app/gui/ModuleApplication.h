#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// The module's application object. It owns the module-wide objects (as their QObject parent)
// and makes sure a Qt application instance exists before any window is shown: the host that
// loads the module is not a Qt program, so the module creates the instance itself and
// destroys it again when it is released, and loads Qt's own texts in the system's language
// into it. A host that already runs Qt keeps its own instance and its own translations.
class ModuleApplication
{
public:
    // The owner of module-wide objects; exists from load to release.
    static QObject* owner();
    // Creates the Qt application instance when there is none. On a system whose windowing needs
    // a display variable and has none, the instance draws off screen (given as its argument;
    // the environment is left as it is). Throws InOutError, making nothing, when the display
    // named does not answer.
    static void ensureInstance();
    // True when the application instance is the one the module made.
    static bool ownsInstance();
    // True when the application instance can hold windows (a widget application, the module's
    // own or the host's).
    static bool hasWindows();
    // The arguments that instance gets beyond the program name.
    static QStringList platformArguments();
    // Why that instance could not reach the windowing system (an X display that answers
    // nobody), or empty when it can. Qt ends the whole process, the host with it, when its
    // platform cannot start, so this is asked before the instance is made.
    static QString displayProblem();
    // Windows belong to the application object too; they are freed at release if still alive.
    static void adopt(QWidget* window);
    // Deletes the windows and the owner's children, then the Qt instance if this module created it.
    static void release();

private:
    static void keepWidgetLibraryLoaded();
};
