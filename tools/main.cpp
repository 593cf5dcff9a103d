// The command-line tool of the pre-shipment control module: builds the demo database and
// reads the shipping day it holds through the module's own data layer.

#include "Connection.h"
#include "DatabaseError.h"
#include "DemoDatabase.h"
#include "DriverCursor.h"
#include "ModuleApplication.h"
#include "PreEmbarqueModule.h"
#include "PdfOutput.h"
#include "QtTranslations.h"
#include "PngOutput.h"
#include "PostgresCommand.h"
#include "PrinterOutput.h"
#include "PostgresServer.h"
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
#include "DocumentEditOptions.h"
#include "UMapeamentoDadosParaJSON.h"
#include "UtcDateTime.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// What the usage says after the commands.
const char* const usageNotes =
    "Deployment settings come from the file named by PREEMBARQUE_CONFIG, or from\n"
    "preembarque.conf beside the program. Without --empresa the company is the one in force\n"
    "on the server; order and destination 0 (the default) mean all. Each command's --help\n"
    "describes its options.\n";

// "1 order", "2 orders": a count with the word in the number it needs, digits in the locale's grouping.
QString count(qint64 n, const char* one, const char* many)
{
    return QLocale().toString(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

CommandLine demoDbLine()
{
    return CommandLine(QStringLiteral("preembarque demo-db"), QStringLiteral("Writes a demo database of one shipping day into a new folder."))
        .value(QStringLiteral("out"), QStringLiteral("DIR"), QStringLiteral("the folder to write; it must be new or empty"), CommandLine::Presence::Required)
        .value(QStringLiteral("boxes"), QStringLiteral("N"), QStringLiteral("boxes on the shipping day (at most 50000000)"))
        .value(QStringLiteral("seed"), QStringLiteral("S"), QStringLiteral("the seed of the made-up data"))
        .value(QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("the shipping day (today)"))
        .value(QStringLiteral("postgres"), QStringLiteral("ADMIN_FILE"),
               QStringLiteral("also write the day into the PostgreSQL server this administrator's connection text names"));
}

int demoDb(const CommandLine& o)
{
    DemoDatabase::Options options;
    options.directory = o.text(QStringLiteral("out"));
    if (o.isSet(QStringLiteral("boxes")))
        options.boxes = int(std::min<qint64>(o.wholeNumber(QStringLiteral("boxes"), 0), 50000000));
    if (o.isSet(QStringLiteral("seed")))
        options.seed = quint64(o.wholeNumber(QStringLiteral("seed"), 0));
    if (o.isSet(QStringLiteral("date")))
        options.date = o.date(QStringLiteral("date"));
    if (o.isSet(QStringLiteral("postgres")))
        options.server = postgresDemoServer(o.text(QStringLiteral("postgres")));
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
CommandLine summaryLine()
{
    return connectedCommandLine(QStringLiteral("summary"),
                                QStringLiteral("Orders, boxes and weight of a shipping day per company and destination, as the report sees them."))
        .value(QStringLiteral("data"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("the shipping day"), CommandLine::Presence::Required);
}

int summary(const CommandLine& o)
{
    const QDate day = o.date(QStringLiteral("data"));
    HostSession session(o.text(QStringLiteral("connect")));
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
    std::unique_ptr<DriverCursor> cursor = connection.execute(sql, {{QStringLiteral("data"), UtcDateTime::of(day, QTime(0, 0))}});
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

// The report's filters on a command line: what rows, codes and report share.
CommandLine reportFilterLine(const QString& command, const QString& description)
{
    using P = CommandLine::Presence;
    return connectedCommandLine(command, description)
        .value(QStringLiteral("data"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("the shipping day"), P::Required);
}

CommandLine& reportFilterOptions(CommandLine& line)
{
    return line.value(QStringLiteral("empresa"), QStringLiteral("N"), QStringLiteral("the company (the one in force on the server)"))
        .value(QStringLiteral("destino"), QStringLiteral("N"), QStringLiteral("the destination (0, the default: all)"))
        .value(QStringLiteral("pedido"), QStringLiteral("N"), QStringLiteral("the order (0, the default: all)"));
}

ReportFilter reportFilter(const CommandLine& o)
{
    ReportFilter f;
    f.connect = o.text(QStringLiteral("connect"));
    f.day = o.date(QStringLiteral("data"));
    if (o.isSet(QStringLiteral("empresa")))
        f.empresa = double(o.wholeNumber(QStringLiteral("empresa"), 0));
    f.destino = double(o.wholeNumber(QStringLiteral("destino"), 0));
    f.pedido = double(o.wholeNumber(QStringLiteral("pedido"), 0));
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
    data.bindReport(empresa, UtcDateTime::of(f.day, QTime(0, 0)), f.destino, f.pedido);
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

CommandLine rowsLine()
{
    CommandLine line = reportFilterLine(QStringLiteral("rows"), QStringLiteral("Writes the report's rows as CSV."));
    return reportFilterOptions(line);
}

int rows(const CommandLine& o)
{
    const ReportFilter f = reportFilter(o);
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

CommandLine codesLine()
{
    CommandLine line = reportFilterLine(QStringLiteral("codes"), QStringLiteral("Writes the distinct traceability codes of one product on the report, one a line."));
    line.value(QStringLiteral("produto"), QStringLiteral("N"), QStringLiteral("the product"), CommandLine::Presence::Required);
    return reportFilterOptions(line);
}

int codes(const CommandLine& o)
{
    const ReportFilter f = reportFilter(o);
    const double produto = double(o.wholeNumber(QStringLiteral("produto"), 0));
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

CommandLine reportLine()
{
    CommandLine line = reportFilterLine(QStringLiteral("report"), QStringLiteral("Writes the pre-shipment control sheet as a PDF file, as one PNG image per page or as a spreadsheet of its rows, or prints it."));
    return reportFilterOptions(line)
        .value(QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("the PDF file to write"))
        .value(QStringLiteral("png"), QStringLiteral("DIR"), QStringLiteral("the folder of the PNG pages"))
        .value(QStringLiteral("xlsx"), QStringLiteral("FILE"), QStringLiteral("the spreadsheet of the sheet's rows to write"))
        .value(QStringLiteral("print"), QStringLiteral("QUEUE"), QStringLiteral("the print queue to send the pages to"))
        .exactlyOne({QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("xlsx"), QStringLiteral("print")});
}

int report(const CommandLine& o)
{
    const ReportFilter f = reportFilter(o);
    HostSession session(f.connect);
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    bind(data, f);
    data.loadReport();
    PreEmbarqueReport sheet(&data);
    int pages = 0;
    if (o.isSet(QStringLiteral("xlsx"))) {
        // The rows as the sheet lists them, no pages to make.
        XlsxOutput::write(sheet.ppRelatorio, o.text(QStringLiteral("xlsx")));
        const int written = sheet.ppRelatorio.pipeline().rowCount();
        out() << "Wrote " << count(written, "row", "rows") << " to " << o.text(QStringLiteral("xlsx")) << "\n";
    } else if (o.isSet(QStringLiteral("pdf"))) {
        PdfOutput pdf(o.text(QStringLiteral("pdf")));
        ProgressSink progress(pdf);
        pages = sheet.run(progress);
        pdf.finish();
        out() << "Wrote " << count(pages, "page", "pages") << " to " << o.text(QStringLiteral("pdf")) << "\n";
    } else if (o.isSet(QStringLiteral("print"))) {
        const QString queue = o.text(QStringLiteral("print"));
        // A name the system does not know would go to Qt's default printer, or nowhere.
        if (QPrinterInfo::printerInfo(queue).isNull()) {
            QStringList known = QPrinterInfo::availablePrinterNames();
            known.sort();
            throw std::runtime_error(QStringLiteral("No print queue named %1 (queues: %2)")
                                         .arg(queue, known.isEmpty() ? QStringLiteral("none") : known.join(QStringLiteral(", ")))
                                         .toStdString());
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        printer.setDocName(sheet.ppRelatorio.documentName());
        {
            PrinterOutput output(printer);
            ProgressSink progress(output);
            pages = sheet.run(progress);
        } // the job goes to the queue when the painter ends
        out() << "Sent " << count(pages, "page", "pages") << " to the print queue " << queue << "\n";
    } else {
        PngOutput png(o.text(QStringLiteral("png")));
        ProgressSink progress(png);
        pages = sheet.run(progress);
        png.finish();
        out() << "Wrote " << count(pages, "page", "pages") << " into " << o.text(QStringLiteral("png")) << "\n";
    }
    return 0;
}

// The company or the destination list, one row a line, fields separated by tabs.
CommandLine listLine(const QString& command, const QString& description)
{
    return connectedCommandLine(command, description);
}

int list(const CommandLine& o, bool companies)
{
    HostSession session(o.text(QStringLiteral("connect")));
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
CommandLine mappingLine()
{
    return CommandLine(QStringLiteral("preembarque mapping"), QStringLiteral("Lists the traceability API's mapping tables: per row its key, API field and JSON type."))
        .arguments(QStringLiteral("[TABLE]"), QStringLiteral("only this table"), 1);
}

int mapping(const CommandLine& o)
{
    const QStringList args = o.positionalArguments();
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
CommandLine checkDocumentLine()
{
    return CommandLine(QStringLiteral("preembarque check-document"),
                       QStringLiteral("Checks registration numbers with the document edit's rule, one verdict a line."))
        .flag(QStringLiteral("cpf"), QStringLiteral("the texts are CPF numbers"))
        .flag(QStringLiteral("cnpj"), QStringLiteral("the texts are CNPJ numbers"))
        .exactlyOne({QStringLiteral("cpf"), QStringLiteral("cnpj")})
        .arguments(QStringLiteral("[TEXT...]"), QStringLiteral("the texts; without any, each line of the standard input"), -1);
}

int checkDocument(const CommandLine& o)
{
    const QStringList args = o.positionalArguments();
    const auto valid = o.isSet(QStringLiteral("cpf")) ? &Tquorvane::ValidaCPF : &Tquorvane::ValidaCNPJ;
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

// The commands, each declared once: its command line and what runs it.
struct Command
{
    QString name;
    std::function<CommandLine()> line;
    std::function<int(const CommandLine&)> run;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> all{
        {QStringLiteral("demo-db"), demoDbLine, demoDb},
        {QStringLiteral("pg-install"), postgresInstallLine, postgresInstall},
        {QStringLiteral("summary"), summaryLine, summary},
        {QStringLiteral("rows"), rowsLine, rows},
        {QStringLiteral("codes"), codesLine, codes},
        {QStringLiteral("report"), reportLine, report},
        {QStringLiteral("companies"), [] { return listLine(QStringLiteral("companies"), QStringLiteral("Lists the companies the login may work with.")); },
         [](const CommandLine& o) { return list(o, true); }},
        {QStringLiteral("destinations"), [] { return listLine(QStringLiteral("destinations"), QStringLiteral("Lists the destinations.")); },
         [](const CommandLine& o) { return list(o, false); }},
        {QStringLiteral("mapping"), mappingLine, mapping},
        {QStringLiteral("check-document"), checkDocumentLine, checkDocument},
        {QStringLiteral("search"), searchCommandLine, searchCommand},
        {QStringLiteral("search-demo"), searchDemoCommandLine, searchDemoCommand},
    };
    return all;
}

// Every command's usage line, from its declaration, then the notes.
QString usage()
{
    QString text = QStringLiteral("Usage:\n  preembarque --help | --version\n");
    for (const Command& command : commands())
        text += QStringLiteral("  preembarque ") + command.name + QLatin1Char(' ') + command.line().synopsis() + QLatin1Char('\n');
    return text + QLatin1Char('\n') + QLatin1String(usageNotes);
}

int runCommand(const QString& name, const QStringList& words)
{
    if (name == QLatin1String("--help") || name == QLatin1String("help")) {
        out() << usage();
        return 0;
    }
    if (name == QLatin1String("--version")) {
        out() << "preembarque " << PREEMBARQUE_VERSION << "\n";
        return 0;
    }
    const auto command = std::find_if(commands().begin(), commands().end(), [&name](const Command& c) { return c.name == name; });
    if (command == commands().end())
        throw UsageError(name.isEmpty() ? QStringLiteral("a command is needed") : QStringLiteral("unknown command \"%1\"").arg(name));
    CommandLine line = command->line();
    line.parse(words);
    if (line.helpAsked()) {
        out() << line.helpText();
        return 0;
    }
    return command->run(line);
}

} // namespace

int main(int argc, char** argv)
{
    const RuntimeDirectory runtimeDirectory;
    // Reports measure and draw text and the search opens a window: a widgets application. Only
    // the search commands show windows, and not for a screenshot; the others draw off screen
    // whatever display the environment names, so that a display that is down stops none of them,
    // and a search on a display that answers nobody ends with an error instead of Qt's abort.
    // Checking documents needs neither a screen nor the database: a plain application, so that a
    // script reading its output hears nothing from a windowing system.
    const bool plain = argc > 1 && qstrcmp(argv[1], "check-document") == 0;
    const bool windows = argc > 1 && (qstrcmp(argv[1], "search") == 0 || qstrcmp(argv[1], "search-demo") == 0)
        && std::none_of(argv + 2, argv + argc, [](const char* arg) { return qstrcmp(arg, "--screenshot") == 0; });
    if (!plain && (!windows || !ModuleApplication::platformArguments().isEmpty()))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString displayProblem = windows ? ModuleApplication::displayProblem() : QString();
    if (!displayProblem.isEmpty()) {
        err() << "preembarque: Cannot show windows: " << displayProblem << ".\n";
        return 1;
    }
    const std::unique_ptr<QCoreApplication> app = plain ? std::make_unique<QCoreApplication>(argc, argv)
                                                        : std::make_unique<QApplication>(argc, argv);
    // The search windows speak the user's language, Qt's own texts included.
    const QtTranslations translations;
    if (!plain) {
        SubstituteServer::registerDriver();
        PostgresServer::registerDriver();
    }
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    try {
        return runCommand(command, args);
    } catch (const UsageError& e) {
        err() << "preembarque: " << e.what() << "\n\n" << usage();
        return 2;
    } catch (const DatabaseError& e) {
        err() << "preembarque: " << e.text() << "\n";
    } catch (const std::exception& e) {
        err() << "preembarque: " << QString::fromLocal8Bit(e.what()) << "\n";
    }
    return 1;
}
