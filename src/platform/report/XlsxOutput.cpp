#include "XlsxOutput.h"

#include "AtomicFileWriter.h"
#include "InOutError.h"
#include "Report.h"
#include "ReportElement.h"
#include "ScopedCNumericLocale.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Column widths in characters: room for the widest text, within what a screen shows.
constexpr double MinWidth = 8;
constexpr double MaxWidth = 60;

struct BookCloser
{
    void operator()(lxw_workbook* book) const { workbook_close(book); }
};
using Book = std::unique_ptr<lxw_workbook, BookCloser>;

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw InOutError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

bool isNumber(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The digits a display format shows after the decimal point ("#,##0.000": 3); -1 for a format
// that fixes none, whose values are written as they are.
int decimalsOf(const QString& displayFormat)
{
    if (displayFormat.isEmpty())
        return -1;
    const int point = displayFormat.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int decimals = 0;
    for (int i = point + 1; i < displayFormat.size() && (displayFormat[i] == QLatin1Char('0') || displayFormat[i] == QLatin1Char('#')); ++i)
        ++decimals;
    return decimals;
}

// The value the report shows: a weight summed in binary (74.93600000000001) is written as the
// 74.936 the sheet prints, so a cell holds what the clerk reads.
double shownValue(double value, int decimals)
{
    if (decimals < 0 || !std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return std::isfinite(rounded) ? rounded : value;
}

lxw_datetime cellDate(const QDateTime& t)
{
    lxw_datetime d{};
    d.year = t.date().year();
    d.month = t.date().month();
    d.day = t.date().day();
    d.hour = t.time().hour();
    d.min = t.time().minute();
    d.sec = t.time().second() + t.time().msec() / 1000.0;
    return d;
}

} // namespace

QString XlsxOutput::numberFormat(const QString& displayFormat)
{
    // ",0" is the report engine's short form of whole numbers with thousands separators.
    if (displayFormat == QLatin1String(",0"))
        return QStringLiteral("#,##0");
    return displayFormat;
}

void XlsxOutput::write(const Report& report, const QString& path)
{
    // The library writes the workbook by name (and its parts through temporary files of its
    // own): both go to a private folder, and the finished bytes go to the target whole through
    // the one writer every output file uses.
    // The library writes numbers into the XML with printf, which takes the decimal separator
    // of the locale (a comma in the plant's); the file's format wants a point whatever the
    // locale.
    const ScopedCNumericLocale numbersInC;
    QTemporaryDir work;
    if (!work.isValid())
        fail(path, work.errorString());
    const QByteArray bookPath = QFile::encodeName(work.filePath(QStringLiteral("book.xlsx")));
    QByteArray temporaryFolder = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.tmpdir = temporaryFolder.data();
    Book book(workbook_new_opt(bookPath.constData(), &options));
    if (!book)
        fail(path, QStringLiteral("the spreadsheet library could not start a workbook"));

    QByteArray title = report.documentName().toUtf8();
    QByteArray author = QByteArrayLiteral("preembarque");
    lxw_doc_properties properties{};
    properties.title = title.data();
    properties.subject = title.data();
    properties.author = author.data();
    workbook_set_properties(book.get(), &properties);

    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), title.constData());
    if (!sheet)
        fail(path, QStringLiteral("the worksheet name \"%1\" is not allowed").arg(report.documentName()));
    lxw_format* header = workbook_add_format(book.get());
    format_set_bold(header);
    lxw_format* date = workbook_add_format(book.get());
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book.get());
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");

    const std::vector<SpreadsheetColumn>& columns = report.spreadsheetColumns();
    std::vector<lxw_format*> numbers;
    std::vector<int> decimals;
    std::vector<double> widths;
    for (size_t c = 0; c < columns.size(); ++c) {
        lxw_format* number = nullptr;
        if (!columns[c].format.isEmpty()) {
            number = workbook_add_format(book.get());
            format_set_num_format(number, numberFormat(columns[c].format).toUtf8().constData());
        }
        numbers.push_back(number);
        decimals.push_back(decimalsOf(columns[c].format));
        widths.push_back(double(columns[c].caption.size()));
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].caption.toUtf8().constData(), header);
    }

    const ReportPipeline& rows = report.pipeline();
    const int rowCount = rows.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (size_t c = 0; c < columns.size(); ++c) {
            const QVariant value = rows.valueAt(r, columns[c].field);
            const lxw_col_t col = lxw_col_t(c);
            if (value.isNull())
                continue;
            if (value.userType() == QMetaType::QDateTime || value.userType() == QMetaType::QDate) {
                const QDateTime t = value.toDateTime();
                lxw_datetime cell = cellDate(t);
                worksheet_write_datetime(sheet, row, col, &cell, t.time() == QTime(0, 0) ? date : dateTime);
            } else if (isNumber(value)) {
                worksheet_write_number(sheet, row, col, shownValue(value.toDouble(), decimals[c]), numbers[c]);
            } else {
                worksheet_write_string(sheet, row, col, value.toString().toUtf8().constData(), nullptr);
            }
            widths[c] = std::max(widths[c], double(ReportElement::formatValue(value, columns[c].format).size()));
        }
    }
    for (size_t c = 0; c < columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(widths[c] + 2, MinWidth, MaxWidth), nullptr);
    if (!columns.empty()) {
        worksheet_freeze_panes(sheet, 1, 0);
        worksheet_autofilter(sheet, 0, 0, lxw_row_t(rowCount), lxw_col_t(columns.size() - 1));
    }

    const lxw_error closed = workbook_close(book.release());
    if (closed != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(closed)));
    QFile made(work.filePath(QStringLiteral("book.xlsx")));
    if (!made.open(QIODevice::ReadOnly))
        fail(path, made.errorString());
    AtomicFileWriter target(path);
    target.write(made.readAll());
    target.commit();
}
