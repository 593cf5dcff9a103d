#include "ModuleApplication.h"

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

std::unique_ptr<QObject>& ownerObject()
{
    static std::unique_ptr<QObject> object;
    return object;
}

std::vector<QPointer<QWidget>>& windows()
{
    static std::vector<QPointer<QWidget>> list;
    return list;
}

std::unique_ptr<QApplication>& createdInstance()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

// Qt's texts in the user's language, for the instance the module made.
std::unique_ptr<QtTranslations>& translations()
{
    static std::unique_ptr<QtTranslations> texts;
    return texts;
}

// QApplication keeps references to argc and argv for its whole life.
int argc = 1;
char applicationName[] = "preembarque";
char platformOption[] = "-platform";
char offscreen[] = "offscreen";
char* argv[] = {applicationName, nullptr, nullptr, nullptr};


} // namespace

QObject* ModuleApplication::owner()
{
    if (!ownerObject()) {
        ownerObject() = std::make_unique<QObject>();
        ownerObject()->setObjectName(QStringLiteral("Application"));
    }
    return ownerObject().get();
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

void ModuleApplication::ensureInstance()
{
    if (QCoreApplication::instance())
        return;
    // Without a display the module draws off screen, told through the application's own
    // arguments: the host's environment is not the module's to change.
    argc = 1;
    argv[1] = argv[2] = nullptr;
    if (!platformArguments().isEmpty()) {
        argv[argc++] = platformOption;
        argv[argc++] = offscreen;
    }
    createdInstance() = std::make_unique<QApplication>(argc, argv);
    translations() = std::make_unique<QtTranslations>();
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

bool ModuleApplication::hasWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ModuleApplication::adopt(QWidget* window)
{
    windows().emplace_back(window);
}

void ModuleApplication::release()
{
    for (QPointer<QWidget>& w : windows())
        delete w.data();
    windows().clear();
    ownerObject().reset();
    translations().reset();
    createdInstance().reset();
}
