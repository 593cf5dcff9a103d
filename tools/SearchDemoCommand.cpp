#include "SearchDemoCommand.h"

#include "SearchDemoWindow.h"
#include "TGlobal_Library.h"
#include "ToolSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

int searchDemoCommand(const QStringList& args)
{
    const auto o = parseOptions(args, {QStringLiteral("connect"), QStringLiteral("produto"), QStringLiteral("screenshot")});
    const QString screenshot = o.count(QStringLiteral("screenshot")) ? o.at(QStringLiteral("screenshot")) : QString();
    QString produto;
    if (o.count(QStringLiteral("produto")))
        produto = QString::number(wholeNumber(o.at(QStringLiteral("produto")), QStringLiteral("produto")));
    // Without a screen the window could be shown to no one.
    if (screenshot.isEmpty() && QGuiApplication::platformName() == QLatin1String("offscreen"))
        throw std::runtime_error("search-demo opens a window and needs a display: set DISPLAY (or run it under xvfb-run), "
                                 "or write a picture of the window with --screenshot FILE");

    HostSession session(requiredOption(o, QStringLiteral("connect")));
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
