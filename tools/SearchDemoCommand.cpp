#include "SearchDemoCommand.h"

#include "SearchDemoWindow.h"
#include "TGlobal_Library.h"
#include "ToolSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

CommandLine searchDemoCommandLine()
{
    return connectedCommandLine(QStringLiteral("search-demo"),
                                QStringLiteral("Opens a window with a product code, its search button and description, CPF and CNPJ edits, "
                                             "and the module's search dialogs. It needs a display, except with --screenshot."))
        .value(QStringLiteral("produto"), QStringLiteral("N"), QStringLiteral("a product code looked up at the start"))
        .value(QStringLiteral("screenshot"), QStringLiteral("FILE"), QStringLiteral("writes a picture of the window instead of waiting for a person"));
}

int searchDemoCommand(const CommandLine& o)
{
    const QString screenshot = o.text(QStringLiteral("screenshot"));
    const QString produto = o.isSet(QStringLiteral("produto")) ? QString::number(o.wholeNumber(QStringLiteral("produto"), 0)) : QString();
    // Without a screen the window could be shown to no one.
    if (screenshot.isEmpty() && QGuiApplication::platformName() == QLatin1String("offscreen"))
        throw std::runtime_error("search-demo opens a window and needs a display: set DISPLAY (or run it under xvfb-run), "
                                 "or write a picture of the window with --screenshot FILE");

    HostSession session(o.text(QStringLiteral("connect")));
    SearchDemoWindow window(Global_Library->DBXConnection);
    if (!produto.isEmpty())
        window.lookUpProduct(produto);
    window.show();
    if (screenshot.isEmpty())
        return QApplication::exec();

    bool written = false;
    QTimer::singleShot(300, &window, [&] {
        written = window.grab().save(screenshot, "PNG");
        window.close();
        QApplication::quit();
    });
    QApplication::exec();
    if (!written)
        throw std::runtime_error(("could not write " + screenshot).toStdString());
    out() << "Wrote " << screenshot << "\n";
    return 0;
}
