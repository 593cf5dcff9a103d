// The command-line tool of the pre-shipment control module: builds the demo database and
// reads the shipping day it holds through the module's own data layer.

#include "Connection.h"
#include "DatabaseError.h"
#include "DemoDatabase.h"
#include "DriverCursor.h"
#include "PreEmbarqueModule.h"
#include "SubstituteServer.h"
#include "TGlobal_Library.h"
#include "UMapeamentoDadosParaJSON.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <map>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

const char* const usage =
    "Usage:\n"
    "  preembarque demo-db --out DIR [--boxes N] [--seed S] [--date YYYY-MM-DD]\n"
    "  preembarque summary --connect FILE --data YYYY-MM-DD\n"
    "  preembarque mapping [TABLE]\n"
    "\n"
    "Deployment settings come from the file named by PREEMBARQUE_CONFIG, or from\n"
    "preembarque.conf beside the program.\n";

// --name value pairs after the command.
std::map<QString, QString> options(const QStringList& args, const QStringList& allowed)
{
    std::map<QString, QString> found;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--")) || !allowed.contains(a.mid(2)))
            throw UsageError(QStringLiteral("unknown option %1").arg(a).toStdString());
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("option %1 needs a value").arg(a).toStdString());
        found[a.mid(2)] = args[++i];
    }
    return found;
}

QString required(const std::map<QString, QString>& o, const QString& name)
{
    const auto it = o.find(name);
    if (it == o.end())
        throw UsageError(QStringLiteral("option --%1 is required").arg(name).toStdString());
    return it->second;
}

QDate calendarDate(const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw UsageError(QStringLiteral("\"%1\" is not a calendar date of the form YYYY-MM-DD").arg(text).toStdString());
    return d;
}

qint64 wholeNumber(const QString& text, const QString& name)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 0)
        throw UsageError(QStringLiteral("--%1 needs a whole number, not \"%2\"").arg(name, text).toStdString());
    return n;
}

int demoDb(const QStringList& args)
{
    const auto o = options(args, {QStringLiteral("out"), QStringLiteral("boxes"), QStringLiteral("seed"), QStringLiteral("date")});
    DemoDatabase::Options options;
    options.directory = required(o, QStringLiteral("out"));
    if (o.count(QStringLiteral("boxes")))
        options.boxes = int(std::min<qint64>(wholeNumber(o.at(QStringLiteral("boxes")), QStringLiteral("boxes")), 50000000));
    if (o.count(QStringLiteral("seed")))
        options.seed = quint64(wholeNumber(o.at(QStringLiteral("seed")), QStringLiteral("seed")));
    if (o.count(QStringLiteral("date")))
        options.date = calendarDate(o.at(QStringLiteral("date")));
    options.progress = [](int percent) {
        err() << "Writing boxes: " << percent << "%\n";
        err().flush();
    };
    const DemoDatabase::Summary s = DemoDatabase::create(options);
    out() << "Demo database written.\n"
          << "  Database file:   " << s.databaseFile << "\n"
          << "  Connection text: " << s.connectFile << "\n"
          << "  Settings:        " << s.settingsFile << " (owner only)\n"
          << "Shipping date: " << s.date.toString(QStringLiteral("yyyy-MM-dd")) << " (" << s.orders << " orders invoiced at midnight, "
          << s.boxes << " boxes)\n"
          << "Companies:\n";
    for (const QString& c : s.companies)
        out() << "  " << c << "\n";
    out() << "Destinations:\n";
    for (const QString& d : s.destinations)
        out() << "  " << d << "\n";
    return 0;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return QString::fromLocal8Bit(file.readAll());
}

int summary(const QStringList& args)
{
    const auto o = options(args, {QStringLiteral("connect"), QStringLiteral("data")});
    const QByteArray text = readText(required(o, QStringLiteral("connect"))).toLocal8Bit();
    const QDate day = calendarDate(required(o, QStringLiteral("data")));

    // Connect as the host does: the module's own session set-up runs on the main connection.
    PreEmbarqueModule::load();
    PreEmbarqueModule::synchronise(text.constData());
    Connection& connection = *Global_Library->DBXConnection;

    const QString sql = QStringLiteral(
        "select e.codigo_empresa, e.razao_social, nvl(d.descricao, '(destino ' || nvl(ov.id_destino_abate, ip.id_destino_abate) || ' sem cadastro)') destino,"
        " count(distinct p.sequencial_pedido) pedidos, count(il.id_item_pedido_lote) caixas, sum(il.peso) peso"
        " from tarvo_ven.pedido p, tarvo_fis.empresa e, tarvo_ven.item_pedido ip, tarvo_ven.item_pedido_lote il,"
        " tarvo_ven.ordem_venda ov, tarvo_pec.destino_abate d"
        " where e.codigo_empresa = p.codigo_empresa and ip.sequencial_pedido = p.sequencial_pedido"
        " and il.sequencial_item_pedido(+) = ip.sequencial_item_pedido and ov.id_ordem_venda(+) = ip.id_ordem_venda"
        " and d.id_destino_abate(+) = nvl(ov.id_destino_abate, ip.id_destino_abate)"
        " and p.data_faturamento = :data"
        " group by e.codigo_empresa, e.razao_social, d.descricao, nvl(ov.id_destino_abate, ip.id_destino_abate)"
        " order by e.codigo_empresa, 3");
    std::unique_ptr<DriverCursor> cursor = connection.execute(sql, {{QStringLiteral("data"), QDateTime(day, QTime(0, 0), Qt::UTC)}});
    const QLocale locale;
    out() << "Shipping day " << day.toString(QStringLiteral("dd/MM/yyyy")) << " (orders invoiced at midnight):\n";
    std::vector<QVariant> row;
    QVariant company;
    double boxes = 0, weight = 0;
    while (cursor->fetch(row)) {
        if (row[0] != company) {
            company = row[0];
            out() << "  " << row[0].toInt() << " " << row[1].toString() << "\n";
        }
        out() << "      " << row[2].toString().leftJustified(24) << " " << QString::number(row[3].toInt()).rightJustified(3)
              << " orders " << QString::number(row[4].toInt()).rightJustified(7) << " boxes "
              << locale.toString(row[5].toDouble(), 'f', 3).rightJustified(14) << " kg\n";
        boxes += row[4].toDouble();
        weight += row[5].toDouble();
    }
    out() << "  Total: " << qint64(boxes) << " boxes, " << locale.toString(weight, 'f', 3) << " kg\n";
    cursor.reset();
    PreEmbarqueModule::unload();
    return 0;
}

// The traceability API's vocabulary: per table, each row's key, API field and JSON type.
int mapping(const QStringList& args)
{
    if (args.size() > 1)
        throw UsageError("mapping takes at most one table name");
    buildMapeamentos();
    QStringList names;
    bool found = false;
    for (const auto& table : mapeamentos()) {
        names << table.first;
        if (!args.isEmpty() && table.first.compare(args[0], Qt::CaseInsensitive) != 0)
            continue;
        found = true;
        out() << table.first << " (" << table.second->count() << " entries)\n"
              << "| # | key | NomeColunaAPI | TipoDoCampoJSON |\n|---|---|---|---|\n";
        int row = 0;
        for (const auto& item : table.second->items())
            out() << "| " << ++row << " | " << (item.first == QLatin1String(" ") ? QStringLiteral("(blank)") : item.first) << " | "
                  << item.second->NomeColunaAPI() << " | " << tipoCampoName(item.second->TipoDoCampoJSON()) << " |\n";
        out() << "\n";
    }
    releaseMapeamentos();
    if (!found)
        throw UsageError(QStringLiteral("no mapping table \"%1\"; the tables are %2").arg(args[0], names.join(QStringLiteral(", "))).toStdString());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SubstituteServer::registerDriver();
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    try {
        if (command == QLatin1String("demo-db"))
            return demoDb(args);
        if (command == QLatin1String("summary"))
            return summary(args);
        if (command == QLatin1String("mapping"))
            return mapping(args);
        if (command.isEmpty() || command == QLatin1String("--help") || command == QLatin1String("help")) {
            out() << usage;
            return command.isEmpty() ? 2 : 0;
        }
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(command).toStdString());
    } catch (const UsageError& e) {
        err() << "preembarque: " << e.what() << "\n\n" << usage;
        return 2;
    } catch (const DatabaseError& e) {
        err() << "preembarque: " << e.text() << "\n";
    } catch (const std::exception& e) {
        err() << "preembarque: " << QString::fromLocal8Bit(e.what()) << "\n";
    }
    return 1;
}
