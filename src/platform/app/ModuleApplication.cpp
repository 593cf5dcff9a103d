#include "ModuleApplication.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>
#include <memory>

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

// QApplication keeps references to argc and argv for its whole life.
int argc = 1;
char applicationName[] = "preembarque";
char* argv[] = {applicationName, nullptr};

} // namespace

QObject* ModuleApplication::owner()
{
    if (!ownerObject()) {
        ownerObject() = std::make_unique<QObject>();
        ownerObject()->setObjectName(QStringLiteral("Application"));
    }
    return ownerObject().get();
}

void ModuleApplication::ensureInstance()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    createdInstance() = std::make_unique<QApplication>(argc, argv);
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
    createdInstance().reset();
}
