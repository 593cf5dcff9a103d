#include "SearchCommand.h"

#include "ColumnList.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "Query.h"
#include "QueryCaptions.h"
#include "SearchOperators.h"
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
#include <limits>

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
    // What the boxes would have said: with no one to close a box, none is shown.
    QStringList messages;

    void error(QWidget*, const QString& text) override { tell(text); }
    void warning(QWidget*, const QString& text) override { tell(text); }
    void information(QWidget*, const QString& text) override { tell(text); }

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
    void tell(const QString& text)
    {
        messages << text;
        err() << "preembarque: " << text << "\n";
    }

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

// A 1-based position from first to last; anything else is a usage error that says the range.
int position(const std::map<QString, QString>& o, const QString& name, int fallback, int last, const QString& what)
{
    const int n = number(o, name, fallback);
    if (n < 1 || n > last)
        throw UsageError(QStringLiteral("--%1 %2 is outside %3: 1 to %4").arg(name).arg(n).arg(what).arg(last));
    return n;
}

// -1 for every row, or a packet size of at least one row.
int packetSize(const std::map<QString, QString>& o)
{
    const auto it = o.find(QStringLiteral("packet"));
    if (it == o.end())
        return -1;
    bool ok = false;
    const int n = it->second.toInt(&ok);
    if (!ok || (n != -1 && n < 1))
        throw UsageError(QStringLiteral("--packet needs -1 (every row) or a packet size of at least 1, not \"%1\"").arg(it->second));
    return n;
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
    const int result = position(o, QStringLiteral("result"), 1, std::numeric_limits<int>::max(), QStringLiteral("the columns"));
    // The column list holds the query's captions; a query without captions has none to search.
    const QStringList captions = QueryCaptions::ExtraiCampos(sql).Campos;
    int defaultField = number(o, QStringLiteral("default"), 1);
    if (!captions.isEmpty()) {
        defaultField = position(o, QStringLiteral("default"), 1, int(captions.size()), QStringLiteral("the column list"));
        if (ColumnList::build(captions, defaultField).selected < 0)
            throw UsageError(QStringLiteral("--default %1 is the ROWID column, which the column list leaves out").arg(defaultField));
    }
    const int defaultOperator = position(o, QStringLiteral("operator"), 3, int(SearchOperators::entries().size()), QStringLiteral("the operators"));
    const int packet = packetSize(o);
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
        if (!shooter->messages.isEmpty())
            return 1;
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
