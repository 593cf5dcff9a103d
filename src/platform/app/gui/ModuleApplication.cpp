#include "ModuleApplication.h"

#include "InOutError.h"
#include "ModuleLocation.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>
#include <memory>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The module-wide objects. A host may end without LibExit (return from main, exit(), dlclose);
// the release then runs among the handlers that destroy static objects as the process ends or
// the library unloads, and a function-local static made before it ran may be gone by then. So
// this state is reached through a plain pointer, which no exit handler destroys: it lives from
// its first use to release(), and release() alone frees it.
struct State
{
    std::unique_ptr<QObject> owner;
    std::vector<QPointer<QWidget>> windows;
    std::unique_ptr<QApplication> createdInstance;
    // Qt's texts in the user's language, for the instance the module made.
    std::unique_ptr<QtTranslations> translations;
};

State* state = nullptr;

State& current()
{
    if (!state)
        state = new State;
    return *state;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
// Asks the X server named by `display` the question Qt's X11 platform will ask, through the
// same client library (loaded here only for the question: wherever that platform can run, the
// library is installed with it).
QString xDisplayProblem(const QByteArray& display)
{
    const QString shown = display.isEmpty() ? QStringLiteral("(none)") : QString::fromLocal8Bit(display);
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return QStringLiteral("the X11 client library libxcb.so.1 is not installed");
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    QString problem;
    if (!connect || !hasError || !disconnect) {
        problem = QStringLiteral("the X11 client library libxcb.so.1 cannot be used");
    } else {
        void* connection = connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (hasError(connection))
            problem = QStringLiteral("no X server answers on the display %1").arg(shown);
        disconnect(connection);
    }
    dlclose(xcb);
    return problem;
}
#endif

// QApplication keeps references to argc and argv for its whole life.
int argc = 1;
char applicationName[] = "preembarque";
char platformOption[] = "-platform";
char offscreen[] = "offscreen";
char* argv[] = {applicationName, nullptr, nullptr, nullptr};

} // namespace

QObject* ModuleApplication::owner()
{
    State& now = current();
    if (!now.owner) {
        now.owner = std::make_unique<QObject>();
        now.owner->setObjectName(QStringLiteral("Application"));
    }
    return now.owner.get();
}

QStringList ModuleApplication::platformArguments()
{
    // X11 and Wayland cannot open a display without its variable; Windows and macOS need none.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {QStringLiteral("-platform"), QStringLiteral("offscreen")};
#endif
    return {};
}

QString ModuleApplication::displayProblem()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (!platformArguments().isEmpty())
        return QString(); // off screen
    // The platform Qt picks: the one named (before any ";" fallback or ":" option), else X11
    // unless a Wayland display is named.
    const QByteArray named = qgetenv("QT_QPA_PLATFORM").split(';').constFirst().split(':').constFirst().trimmed();
    if (named == "xcb" || (named.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        return xDisplayProblem(qgetenv("DISPLAY"));
#endif
    return QString();
}

void ModuleApplication::ensureInstance()
{
    if (QCoreApplication::instance())
        return;
    const QString problem = displayProblem();
    if (!problem.isEmpty())
        throw InOutError(QStringLiteral("Cannot show windows: %1.").arg(problem));
    // Without a display the module draws off screen, told through the application's own
    // arguments: the host's environment is not the module's to change.
    argc = 1;
    argv[1] = argv[2] = nullptr;
    if (!platformArguments().isEmpty()) {
        argv[argc++] = platformOption;
        argv[argc++] = offscreen;
    }
    // Qt's plugins (the platform, the print support, the SQL drivers) beside the module before
    // the host program's folder: the application object loads its platform as it is made.
    QCoreApplication::addLibraryPath(ModuleLocation::directory());
    current().createdInstance = std::make_unique<QApplication>(argc, argv);
    current().translations = std::make_unique<QtTranslations>();
    keepWidgetLibraryLoaded();
}

void ModuleApplication::keepWidgetLibraryLoaded()
{
    // Qt's type registry lives in QtCore and keeps pointers into the library that registered a
    // type (the widget library registers its gesture types when the first item view is made).
    // Unloading the module unloads the widget library it brought in, while a host that itself
    // runs on QtCore keeps that library, and its registry, loaded: the next load would read the
    // unloaded library through it. So the widget library, and the libraries it uses, stay once
    // the module has started windows; the module itself still unloads.
    const void* inWidgets = &QApplication::staticMetaObject;
#if defined(Q_OS_WIN)
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(inWidgets), &module);
#else
    Dl_info info;
    if (dladdr(inWidgets, &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

bool ModuleApplication::ownsInstance()
{
    return state && state->createdInstance;
}

bool ModuleApplication::hasWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ModuleApplication::adopt(QWidget* window)
{
    current().windows.emplace_back(window);
}

void ModuleApplication::release()
{
    if (!state)
        return;
    for (QPointer<QWidget>& w : state->windows)
        delete w.data();
    state->windows.clear();
    state->owner.reset();
    state->translations.reset();
    state->createdInstance.reset();
    delete state;
    state = nullptr;
}
