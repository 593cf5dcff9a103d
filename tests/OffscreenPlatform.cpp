#include "OffscreenPlatform.h"

#include <QGuiApplication>
#include <QString>
#include <cstdio>

namespace {

QtMessageHandler previous = nullptr;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support "))
        && QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    if (previous) {
        previous(type, context, message);
        return;
    }
    // No handler was in force: write what Qt's own would have.
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void OffscreenPlatform::quiet()
{
    const QtMessageHandler current = qInstallMessageHandler(handle);
    if (current != handle)
        previous = current;
}
