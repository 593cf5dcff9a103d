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

} // namespace

CommandLine searchCommandLine()
{
    return connectedCommandLine(QStringLiteral("search"),
                                QStringLiteral("Opens the search dialog over the query and prints the value of column --result of the row "
                                             "confirmed; exits 1 when the dialog is cancelled. It needs a display, except with --screenshot."))
        .value(QStringLiteral("sql"), QStringLiteral("TEXT"), QStringLiteral("the query"))
        .value(QStringLiteral("sql-file"), QStringLiteral("FILE"), QStringLiteral("a file holding the query"))
        .exactlyOne({QStringLiteral("sql"), QStringLiteral("sql-file")})
        .value(QStringLiteral("result"), QStringLiteral("N"), QStringLiteral("the column whose value is printed (1)"))
        .value(QStringLiteral("default"), QStringLiteral("N"), QStringLiteral("the column searched first (1)"))
        .value(QStringLiteral("operator"), QStringLiteral("N"), QStringLiteral("the operator offered first (3)"))
        .value(QStringLiteral("packet"), QStringLiteral("N"),
               QStringLiteral("rows fetched at a time; -1 (the default) loads every row and filters them as you type"))
        .value(QStringLiteral("order"), QStringLiteral("NAME"), QStringLiteral("the column the rows are sorted by"))
        .value(QStringLiteral("screenshot"), QStringLiteral("FILE"), QStringLiteral("writes a picture of the dialog instead of waiting for a person"))
        .value(QStringLiteral("type"), QStringLiteral("TEXT"), QStringLiteral("typed into the search box before the picture"))
        .goesWith(QStringLiteral("screenshot"));
}

int searchCommand(const CommandLine& o)
{
    const QString sql = o.isSet(QStringLiteral("sql")) ? o.text(QStringLiteral("sql")) : readTextFile(o.text(QStringLiteral("sql-file")));
    // Positions count from 1 within their lists: the query's columns, its column list, the operators.
    const int result = int(o.wholeNumber(QStringLiteral("result"), 1, 1, std::numeric_limits<int>::max()));
    // The column list holds the query's captions; a query without captions has none to check against.
    const QStringList captions = QueryCaptions::ExtraiCampos(sql).Campos;
    const int defaultField = int(o.wholeNumber(QStringLiteral("default"), 1, 1, captions.isEmpty() ? std::numeric_limits<int>::max() : captions.size()));
    if (!captions.isEmpty() && ColumnList::build(captions, defaultField).selected < 0)
        throw UsageError(QStringLiteral("--default %1 is the ROWID column, which the column list leaves out").arg(defaultField));
    const int defaultOperator = int(o.wholeNumber(QStringLiteral("operator"), 3, 1, qint64(SearchOperators::entries().size())));
    const int packet = int(o.wholeNumber(QStringLiteral("packet"), -1, -1, std::numeric_limits<int>::max()));
    if (packet == 0)
        throw UsageError(QStringLiteral("--packet needs -1 (every row) or a packet size of at least 1, not \"0\""));
    const QString order = o.text(QStringLiteral("order"));
    const QString screenshot = o.text(QStringLiteral("screenshot"));
    // Without a screen the dialog could be shown to no one.
    if (screenshot.isEmpty() && QGuiApplication::platformName() == QLatin1String("offscreen"))
        throw std::runtime_error("search opens a window and needs a display: set DISPLAY (or run it under xvfb-run), "
                                 "or write a picture of the dialog with --screenshot FILE");

    HostSession session(o.text(QStringLiteral("connect")));
    std::unique_ptr<ScreenshotInteraction> shooter;
    if (!screenshot.isEmpty())
        shooter = std::make_unique<ScreenshotInteraction>(screenshot, o.text(QStringLiteral("type")));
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
