// The command-line tool of the pre-shipment control module: builds the demo database and
// reads the shipping day it holds through the module's own data layer.

#include "Connection.h"
#include "DatabaseError.h"
#include "DemoDatabase.h"
#include "DriverCursor.h"
#include "PreEmbarqueModule.h"
#include "PdfOutput.h"
#include "QtTranslations.h"
#include "PngOutput.h"
#include "XlsxOutput.h"
#include "PreEmbarqueReport.h"
#include "PreEmbarqueReportData.h"
#include "RowSet.h"
#include "RuntimeDirectory.h"
#include "SearchCommand.h"
#include "SearchDemoCommand.h"
#include "ToolSupport.h"
#include "SubstituteServer.h"
#include "TGlobal_Library.h"
#include "Tquorvane.h"
#include "UMapeamentoDadosParaJSON.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

const char* const usage =
    "Usage:\n"
    "  preembarque demo-db --out DIR [--boxes N] [--seed S] [--date YYYY-MM-DD]\n"
    "  preembarque summary --connect FILE --data YYYY-MM-DD\n"
    "  preembarque rows --connect FILE --data YYYY-MM-DD [--empresa N] [--destino N] [--pedido N]\n"
    "  preembarque codes --connect FILE --data YYYY-MM-DD --produto N [--empresa N] [--destino N] [--pedido N]\n"
    "  preembarque report --connect FILE --data YYYY-MM-DD [--empresa N] [--destino N] [--pedido N] (--pdf FILE | --png DIR | --xlsx FILE)\n"
    "  preembarque companies --connect FILE\n"
    "  preembarque destinations --connect FILE\n"
    "  preembarque mapping [TABLE]\n"
    "  preembarque check-document (--cpf | --cnpj) [TEXT...]\n"
    "  preembarque search --connect FILE (--sql TEXT | --sql-file FILE) [--result N] [--default N] [--operator N]\n"
    "                     [--packet N] [--order NAME] [--screenshot FILE [--type TEXT]]\n"
    "  preembarque search-demo --connect FILE [--produto N] [--screenshot FILE]\n"
    "\n"
    "Deployment settings come from the file named by PREEMBARQUE_CONFIG, or from\n"
    "preembarque.conf beside the program. Without --empresa the company is the one in force\n"
    "on the server; order and destination 0 (the default) mean all.\n"
    "\n"
    "search opens the search dialog over the query and prints the value of column --result\n"
    "(default 1) of the row confirmed; it exits 1 when the dialog is cancelled. --packet -1 (the\n"
    "default) loads every row and filters them as you type; any other size fetches packets and\n"
    "searches and sorts on the server. It needs a display, except with --screenshot.\n"
    "\n"
    "search-demo opens a window with a product code, its search button and description, CPF\n"
    "and CNPJ edits, and the module's search dialogs; --produto looks a code up at the start.\n"
    "It needs a display, except with --screenshot.\n";

// "1 order", "2 orders": a count with the word in the number it needs, digits in the locale's grouping.
QString count(qint64 n, const char* one, const char* many)
{
    return QLocale().toString(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

int demoDb(const QStringList& args)
{
    const auto o = parseOptions(args, {QStringLiteral("out"), QStringLiteral("boxes"), QStringLiteral("seed"), QStringLiteral("date")});
    DemoDatabase::Options options;
    options.directory = requiredOption(o, QStringLiteral("out"));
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
          << "Shipping date: " << s.date.toString(QStringLiteral("yyyy-MM-dd")) << ": " << count(s.orders, "order", "orders")
          << " invoiced at midnight, " << count(s.boxes, "box", "boxes") << "; of them, for the companies "
          << DemoDatabase::DemoUser << " may work with: " << count(s.ordersWithRight, "order", "orders") << ", "
          << count(s.boxesWithRight, "box", "boxes") << "\n"
          << "Companies:\n";
    for (const QString& c : s.companies)
        out() << "  " << c << "\n";
    out() << "Destinations:\n";
    for (const QString& d : s.destinations)
        out() << "  " << d << "\n";
    return 0;
}

// One line of the summary: a company, or one destination of a company.
struct SummaryLine
{
    QString name;
    std::set<qint64> orders;
    qint64 boxes = 0;
    double weight = 0;

    void add(qint64 order, qint64 orderBoxes, double orderWeight)
    {
        orders.insert(order);
        boxes += orderBoxes;
        weight += orderWeight;
    }
    // "  5 orders      115 boxes      2.173,382 kg", in columns.
    QString figures(const QLocale& locale) const
    {
        const qint64 n = qint64(orders.size());
        return locale.toString(n).rightJustified(4) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? "order" : "orders").leftJustified(6)
            + locale.toString(boxes).rightJustified(9) + QLatin1Char(' ') + QString::fromLatin1(boxes == 1 ? "box" : "boxes").leftJustified(5)
            + locale.toString(weight, 'f', 3).rightJustified(16) + QStringLiteral(" kg");
    }
};

// The day as the report sees it: per company the login may work with (the window's company
// list) and per destination, the orders invoiced at midnight with their boxes and weight.
int summary(const QStringList& args)
{
    const auto o = parseOptions(args, {QStringLiteral("connect"), QStringLiteral("data")});
    const QDate day = calendarDate(requiredOption(o, QStringLiteral("data")));
    HostSession session(requiredOption(o, QStringLiteral("connect")));
    Connection& connection = *Global_Library->DBXConnection;

    // One row per order and destination: an order whose items go to several destinations is
    // counted once in its company's line and once under each of its destinations.
    const QString sql = QStringLiteral(
        "select e.codigo_empresa, e.razao_social, nvl(ov.id_destino_abate, ip.id_destino_abate) id_destino, d.descricao,"
        " p.sequencial_pedido, count(il.id_item_pedido_lote) caixas, nvl(sum(il.peso), 0) peso"
        " from tarvo_ven.pedido p, tarvo_fis.empresa e, tarvo_ven.item_pedido ip, tarvo_ven.item_pedido_lote il,"
        " tarvo_ven.ordem_venda ov, tarvo_pec.destino_abate d"
        " where e.codigo_empresa = p.codigo_empresa and ip.sequencial_pedido = p.sequencial_pedido"
        " and il.sequencial_item_pedido(+) = ip.sequencial_item_pedido and ov.id_ordem_venda(+) = ip.id_ordem_venda"
        " and d.id_destino_abate(+) = nvl(ov.id_destino_abate, ip.id_destino_abate)"
        " and p.data_faturamento = :data and TARVO.PERMISSAO_EMPRESA(e.codigo_empresa) = 1"
        " group by e.codigo_empresa, e.razao_social, nvl(ov.id_destino_abate, ip.id_destino_abate), d.descricao, p.sequencial_pedido"
        " order by e.codigo_empresa, d.descricao, 3, p.sequencial_pedido");
    std::unique_ptr<DriverCursor> cursor = connection.execute(sql, {{QStringLiteral("data"), QDateTime(day, QTime(0, 0), Qt::UTC)}});
    struct Company
    {
        SummaryLine total;
        std::vector<SummaryLine> destinations;
    };
    std::vector<Company> companies;
    SummaryLine total;
    std::vector<QVariant> row;
    double company = 0;
    QString destination; // the destination's id as text, empty for none
    while (cursor->fetch(row)) {
        if (companies.empty() || row[0].toDouble() != company) {
            company = row[0].toDouble();
            companies.emplace_back();
            companies.back().total.name = QStringLiteral("%1 %2").arg(row[0].toInt()).arg(row[1].toString());
        }
        Company& c = companies.back();
        const QString destinationId = row[2].isNull() ? QString() : QString::number(row[2].toDouble());
        if (c.destinations.empty() || destinationId != destination) {
            destination = destinationId;
            c.destinations.emplace_back();
            c.destinations.back().name = row[3].isNull()
                ? (destinationId.isEmpty() ? QStringLiteral("no destination") : QStringLiteral("destination %1 (not registered)").arg(destinationId))
                : row[3].toString();
        }
        const qint64 order = qint64(row[4].toDouble());
        const qint64 boxes = qint64(row[5].toDouble());
        const double weight = row[6].toDouble();
        c.destinations.back().add(order, boxes, weight);
        c.total.add(order, boxes, weight);
        total.add(order, boxes, weight);
    }

    const QLocale locale;
    const QString user = connection.param(Connection::UserNameParam);
    out() << "Shipping day " << day.toString(QStringLiteral("yyyy-MM-dd")) << ": orders invoiced at midnight, of the companies "
          << user << " may work with\n";
    for (const Company& c : companies) {
        out() << "  " << c.total.name.leftJustified(40) << " " << c.total.figures(locale) << "\n";
        for (const SummaryLine& d : c.destinations)
            out() << "      " << d.name.leftJustified(36) << " " << d.figures(locale) << "\n";
    }
    out() << "  " << QStringLiteral("Total").leftJustified(40) << " " << total.figures(locale) << "\n";
    out() << "An order that ships to several destinations counts once in its company's line and under each\n"
             "of its destinations; boxes and weight are counted once.\n";
    return 0;
}

// The report's filters from the command line: company (default: the one in force on the
// server), date, destination and order (0: all). The date is checked before any query runs.
struct ReportFilter
{
    QString connect;
    QDate day;
    QVariant empresa;
    double destino = 0;
    double pedido = 0;
};

ReportFilter reportFilter(const std::map<QString, QString>& o)
{
    ReportFilter f;
    f.connect = requiredOption(o, QStringLiteral("connect"));
    f.day = calendarDate(requiredOption(o, QStringLiteral("data")));
    if (o.count(QStringLiteral("empresa")))
        f.empresa = double(wholeNumber(o.at(QStringLiteral("empresa")), QStringLiteral("empresa")));
    if (o.count(QStringLiteral("destino")))
        f.destino = double(wholeNumber(o.at(QStringLiteral("destino")), QStringLiteral("destino")));
    if (o.count(QStringLiteral("pedido")))
        f.pedido = double(wholeNumber(o.at(QStringLiteral("pedido")), QStringLiteral("pedido")));
    return f;
}

// The window offers only the companies in its company list (those the login may work with);
// the tool holds the company it is given, or the one in force, to the same list.
void requireCompanyRight(PreEmbarqueReportData& data, const QVariant& empresa)
{
    RowSet& companies = *data.cds_Empresa;
    companies.open();
    std::vector<double> codes;
    for (companies.first(); !companies.eof(); companies.next()) {
        if (!empresa.isNull() && companies.value(0).toDouble() == empresa.toDouble())
            return;
        codes.push_back(companies.value(0).toDouble());
    }
    std::sort(codes.begin(), codes.end());
    QStringList offered;
    for (double code : codes)
        offered << QString::number(code);
    const QString user = Global_Library->DBXConnection->param(Connection::UserNameParam);
    throw std::runtime_error(QStringLiteral("The user %1 may not work with company %2; the companies %1 may work with are: %3.")
                                 .arg(user, empresa.isNull() ? QStringLiteral("(none in force)") : QString::number(empresa.toDouble()),
                                      offered.isEmpty() ? QStringLiteral("none") : offered.join(QStringLiteral(", ")))
                                 .toStdString());
}

void bind(PreEmbarqueReportData& data, const ReportFilter& f)
{
    const QVariant empresa = f.empresa.isValid() ? f.empresa : GetEmpresaPadrao();
    requireCompanyRight(data, empresa);
    data.bindReport(empresa, QDateTime(f.day, QTime(0, 0), Qt::UTC), f.destino, f.pedido);
}

// The filters in words, for messages: "company 1, all destinations, all orders".
QString describe(const ReportFilter& f)
{
    const QVariant empresa = f.empresa.isValid() ? f.empresa : GetEmpresaPadrao();
    return QStringLiteral("company %1, %2, %3")
        .arg(QString::number(empresa.toDouble()),
             f.destino == 0 ? QStringLiteral("all destinations") : QStringLiteral("destination %1").arg(QString::number(f.destino)),
             f.pedido == 0 ? QStringLiteral("all orders") : QStringLiteral("order %1").arg(QString::number(f.pedido)));
}

// The description of a product, or an error when there is no such product.
QString productDescription(double produto)
{
    std::unique_ptr<DriverCursor> cursor = Global_Library->DBXConnection->execute(
        QStringLiteral("select descricao from tarvo_ven.produto where sequencial_produto = :produto"), {{QStringLiteral("produto"), produto}});
    std::vector<QVariant> row;
    if (!cursor->fetch(row))
        throw std::runtime_error(QStringLiteral("There is no product %1.").arg(QString::number(produto)).toStdString());
    return row.at(0).toString();
}

// A value as a CSV field: numbers with "." and no grouping, dates as YYYY-MM-DD HH:MM:SS,
// text quoted when it holds a separator, a quote or a line break.
QString csvField(const QVariant& value, FieldType type)
{
    if (value.isNull())
        return QString();
    if (isNumericType(type)) {
        const double d = value.toDouble();
        QString text = QString::number(d, 'f', 6);
        while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
            text.chop(1);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }
    if (isDateType(type))
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString text = value.toString();
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

int rows(const QStringList& args)
{
    const ReportFilter f = reportFilter(parseOptions(args, {QStringLiteral("connect"), QStringLiteral("data"), QStringLiteral("empresa"),
                                                              QStringLiteral("destino"), QStringLiteral("pedido")}));
    HostSession session(f.connect);
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    bind(data, f);
    data.loadReport();
    RowSet& rows = *data.cds_Relatorio;
    QStringList header;
    for (int c = 0; c < rows.fieldCount(); ++c)
        header << rows.field(c).fieldName();
    out() << header.join(QLatin1Char(',')) << "\r\n";
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList line;
        for (int c = 0; c < rows.fieldCount(); ++c)
            line << csvField(rows.value(c), rows.field(c).dataType());
        out() << line.join(QLatin1Char(',')) << "\r\n";
    }
    return 0;
}

int codes(const QStringList& args)
{
    const auto o = parseOptions(args, {QStringLiteral("connect"), QStringLiteral("data"), QStringLiteral("empresa"),
                                       QStringLiteral("destino"), QStringLiteral("pedido"), QStringLiteral("produto")});
    const ReportFilter f = reportFilter(o);
    const double produto = double(wholeNumber(requiredOption(o, QStringLiteral("produto")), QStringLiteral("produto")));
    HostSession session(f.connect);
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    bind(data, f);
    const QString description = productDescription(produto);
    const QStringList found = data.loadCodes(produto);
    if (found.isEmpty())
        throw std::runtime_error(QStringLiteral("Product %1 (%2) has no boxes on the report of %3 for %4.")
                                     .arg(QString::number(produto), description, f.day.toString(QStringLiteral("yyyy-MM-dd")), describe(f))
                                     .toStdString());
    for (const QString& code : found)
        out() << code << "\n";
    return 0;
}

// Hands pages on and tells the progress of a long run on the error stream.
class ProgressSink : public PageSink
{
public:
    explicit ProgressSink(PageSink& output)
        : m_output(output)
    {
    }
    bool addPage(const ReportPage& page) override
    {
        const bool more = m_output.addPage(page);
        if (page.number % 10 == 0) {
            err() << "Pages produced: " << page.number << "\n";
            err().flush();
        }
        return more;
    }

private:
    PageSink& m_output;
};

int report(const QStringList& args)
{
    const auto o = parseOptions(args, {QStringLiteral("connect"), QStringLiteral("data"), QStringLiteral("empresa"),
                                       QStringLiteral("destino"), QStringLiteral("pedido"), QStringLiteral("pdf"), QStringLiteral("png"),
                                       QStringLiteral("xlsx")});
    const ReportFilter f = reportFilter(o);
    if (o.count(QStringLiteral("pdf")) + o.count(QStringLiteral("png")) + o.count(QStringLiteral("xlsx")) != 1)
        throw UsageError("report needs exactly one of --pdf FILE, --png DIR and --xlsx FILE");
    HostSession session(f.connect);
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    bind(data, f);
    data.loadReport();
    PreEmbarqueReport sheet(&data);
    int pages = 0;
    if (o.count(QStringLiteral("xlsx"))) {
        // The rows as the sheet lists them, no pages to make.
        XlsxOutput::write(sheet.ppRelatorio, o.at(QStringLiteral("xlsx")));
        const int written = sheet.ppRelatorio.pipeline().rowCount();
        out() << "Wrote " << count(written, "row", "rows") << " to " << o.at(QStringLiteral("xlsx")) << "\n";
    } else if (o.count(QStringLiteral("pdf"))) {
        PdfOutput pdf(o.at(QStringLiteral("pdf")));
        ProgressSink progress(pdf);
        pages = sheet.run(progress);
        pdf.finish();
        out() << "Wrote " << count(pages, "page", "pages") << " to " << o.at(QStringLiteral("pdf")) << "\n";
    } else {
        PngOutput png(o.at(QStringLiteral("png")));
        ProgressSink progress(png);
        pages = sheet.run(progress);
        png.finish();
        out() << "Wrote " << count(pages, "page", "pages") << " into " << o.at(QStringLiteral("png")) << "\n";
    }
    return 0;
}

// The company or the destination list, one row a line, fields separated by tabs.
int list(const QStringList& args, bool companies)
{
    const auto o = parseOptions(args, {QStringLiteral("connect")});
    HostSession session(requiredOption(o, QStringLiteral("connect")));
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    RowSet& rows = companies ? *data.cds_Empresa : *data.cds_Destino;
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList line;
        for (int c = 0; c < rows.fieldCount(); ++c)
            line << (isNumericType(rows.field(c).dataType()) ? csvField(rows.value(c), rows.field(c).dataType()) : rows.value(c).toString());
        out() << line.join(QLatin1Char('\t')) << "\n";
    }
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
        throw UsageError(QStringLiteral("no mapping table \"%1\"; the tables are %2").arg(args[0], names.join(QStringLiteral(", "))));
    return 0;
}

// Checks registration numbers with the document edit's rule, one verdict a line; without
// texts on the command line, each line of the standard input is one text.
int checkDocument(QStringList args)
{
    const QString kind = args.isEmpty() ? QString() : args.takeFirst();
    if (kind != QLatin1String("--cpf") && kind != QLatin1String("--cnpj"))
        throw UsageError("check-document needs --cpf or --cnpj first");
    const auto valid = kind == QLatin1String("--cpf") ? &Tquorvane::ValidaCPF : &Tquorvane::ValidaCNPJ;
    const auto check = [valid](const QString& text) {
        out() << text << '\t' << (valid(text) ? "valid" : "invalid") << '\n';
    };
    if (!args.isEmpty()) {
        for (const QString& text : args)
            check(text);
        return 0;
    }
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        // A list saved on Windows ends its lines with a carriage return, which is no part of the text.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        check(line);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const RuntimeDirectory runtimeDirectory;
    // Reports measure and draw text and the search opens a window: a widgets application, off
    // screen where there is no display. Checking documents needs neither a screen nor the
    // database: a plain application, so that a script reading its output hears nothing from a
    // windowing system.
    const bool plain = argc > 1 && qstrcmp(argv[1], "check-document") == 0;
    if (!plain && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = plain ? std::make_unique<QCoreApplication>(argc, argv)
                                                        : std::make_unique<QApplication>(argc, argv);
    // The search windows speak the user's language, Qt's own texts included.
    const QtTranslations translations;
    if (!plain)
        SubstituteServer::registerDriver();
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    try {
        if (command == QLatin1String("demo-db"))
            return demoDb(args);
        if (command == QLatin1String("summary"))
            return summary(args);
        if (command == QLatin1String("mapping"))
            return mapping(args);
        if (command == QLatin1String("check-document"))
            return checkDocument(args);
        if (command == QLatin1String("report"))
            return report(args);
        if (command == QLatin1String("rows"))
            return rows(args);
        if (command == QLatin1String("codes"))
            return codes(args);
        if (command == QLatin1String("companies"))
            return list(args, true);
        if (command == QLatin1String("destinations"))
            return list(args, false);
        if (command == QLatin1String("search"))
            return searchCommand(args);
        if (command == QLatin1String("search-demo"))
            return searchDemoCommand(args);
        if (command.isEmpty() || command == QLatin1String("--help") || command == QLatin1String("help")) {
            out() << usage;
            return command.isEmpty() ? 2 : 0;
        }
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(command));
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
