#include "SearchCommand.h"

#include "DatabaseError.h"
#include "Interaction.h"
#include "Query.h"
#include "TF_PesquisaGlobal_qv.h"
#include "TGlobal_Library.h"
#include "ToolSupport.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

namespace {

// Shows the dialog as the module does; for a screenshot, types the search text once the dialog
// is up, writes its picture and closes it.
class ScreenshotInteraction : public Interaction
{
public:
    ScreenshotInteraction(const QString& file, const QString& typed)
        : m_previous(install(this))
        , m_file(file)
        , m_typed(typed)
    {
    }
    ~ScreenshotInteraction() override { install(m_previous); }
    ScreenshotInteraction(const ScreenshotInteraction&) = delete;
    ScreenshotInteraction& operator=(const ScreenshotInteraction&) = delete;

    bool written = false;

    int runModal(QDialog* dialog) override
    {
        auto* search = static_cast<TF_PesquisaGlobal_qv*>(dialog);
        QTimer::singleShot(300, dialog, [this, search] {
            if (!m_typed.isEmpty()) {
                search->Word_Search->setText(m_typed);
                if (search->packetRecord() != -1)
                    search->Localizar1->trigger();
            }
            QTimer::singleShot(300, search, [this, search] {
                written = search->grab().save(m_file, "PNG");
                search->reject();
            });
        });
        return dialog->exec();
    }

private:
    Interaction* m_previous;
    QString m_file;
    QString m_typed;
};

QString valueText(const QVariant& value)
{
    if (value.userType() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    if (value.userType() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

int number(const std::map<QString, QString>& o, const QString& name, int fallback)
{
    return o.count(name) ? int(wholeNumber(o.at(name), name)) : fallback;
}

} // namespace

int searchCommand(const QStringList& args)
{
    const auto o = parseOptions(args, {QStringLiteral("connect"), QStringLiteral("sql"), QStringLiteral("sql-file"), QStringLiteral("result"),
                                       QStringLiteral("default"), QStringLiteral("operator"), QStringLiteral("packet"),
                                       QStringLiteral("order"), QStringLiteral("screenshot"), QStringLiteral("type")});
    if (o.count(QStringLiteral("sql")) == o.count(QStringLiteral("sql-file")))
        throw UsageError("search needs exactly one of --sql TEXT and --sql-file FILE");
    const QString sql = o.count(QStringLiteral("sql")) ? o.at(QStringLiteral("sql")) : readTextFile(o.at(QStringLiteral("sql-file")));
    const int result = number(o, QStringLiteral("result"), 1);
    const int defaultField = number(o, QStringLiteral("default"), 1);
    const int defaultOperator = number(o, QStringLiteral("operator"), 3);
    const int packet = number(o, QStringLiteral("packet"), -1);
    const QString order = o.count(QStringLiteral("order")) ? o.at(QStringLiteral("order")) : QString();
    const QString screenshot = o.count(QStringLiteral("screenshot")) ? o.at(QStringLiteral("screenshot")) : QString();
    if (screenshot.isEmpty() && o.count(QStringLiteral("type")))
        throw UsageError("--type goes with --screenshot");
    // Without a screen the dialog could be shown to no one.
    if (screenshot.isEmpty() && QGuiApplication::platformName() == QLatin1String("offscreen"))
        throw std::runtime_error("search opens a window and needs a display: set DISPLAY (or run it under xvfb-run), "
                                 "or write a picture of the dialog with --screenshot FILE");

    HostSession session(requiredOption(o, QStringLiteral("connect")));
    std::unique_ptr<ScreenshotInteraction> shooter;
    if (!screenshot.isEmpty())
        shooter = std::make_unique<ScreenshotInteraction>(screenshot, o.count(QStringLiteral("type")) ? o.at(QStringLiteral("type")) : QString());
    TF_PesquisaGlobal_qv dialog;
    dialog.qryPesquisa->setConnection(Global_Library->DBXConnection);
    QVariant value;
    try {
        value = dialog.Open(sql, result, defaultField, defaultOperator, pgWordSearch, packet, order);
    } catch (const std::exception& e) {
        // The server's message in the application's error box, then on the error stream.
        if (screenshot.isEmpty())
            Interaction::current().error(nullptr, QString::fromUtf8(e.what()));
        throw;
    }
    if (shooter) {
        if (!shooter->written)
            throw std::runtime_error(("could not write " + screenshot).toStdString());
        out() << "Wrote " << screenshot << "\n";
        return 0;
    }
    if (value.isNull())
        return 1;
    out() << valueText(value) << "\n";
    return 0;
}
