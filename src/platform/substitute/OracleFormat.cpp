/*
 * Converts numbers and dates to and from text by Oracle-style masks, and dates to and from the
 * fixed storage text. formatDate() and parseDate() walk a mask with the same element table through
 * elementAt(), so a new element has to be handled in both. formatNumber() checks its mask first,
 * then lays out digits and finally places the sign. Bad masks and unfit texts throw DatabaseError,
 * whereas fromStorage() reports failure with a null QDateTime.
 */
#include "OracleFormat.h"

#include "DatabaseError.h"
#include "UtcDateTime.h"

#include <QStringList>
#include <cmath>

namespace {

// Indexed by month number minus one. The first three letters serve as the MON form, so the text
// must be decoded from UTF-8 before it is cut.
const char* const monthNames[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                                  "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
// Monday comes first, matching QDate::dayOfWeek(), which counts from 1 for Monday. DY takes three
// letters, and "SÁB" comes out whole only after UTF-8 decoding.
const char* const dayNames[] = {"SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA",
                                "SEXTA-FEIRA", "SÁBADO", "DOMINGO"};

DatabaseError badNumberFormat()
{
    return DatabaseError(QStringLiteral("ORA-01481"), QStringLiteral("invalid number format model"));
}

DatabaseError badDateFormat()
{
    return DatabaseError(QStringLiteral("ORA-01821"), QStringLiteral("date format not recognized"));
}

DatabaseError notMatching()
{
    return DatabaseError(QStringLiteral("ORA-01861"), QStringLiteral("literal does not match format string"));
}

// The date mask elements, longest first so that "HH24" wins over "HH".
const char* const dateElements[] = {"YYYY", "RRRR", "MONTH", "HH24", "HH12", "YY", "RR", "MM", "DD", "HH",
                                    "MI", "SS", "MON", "DAY", "DY", "AM", "PM"};

// Matches without regard to case but returns the table's upper-case spelling, so callers can
// compare directly. An empty result means that no element starts at i.
QString elementAt(const QString& mask, int i)
{
    for (const char* e : dateElements) {
        const QLatin1String element(e);
        if (mask.mid(i, element.size()).compare(element, Qt::CaseInsensitive) == 0)
            return element;
    }
    return QString();
}

} // namespace

QString OracleFormat::numberToText(double value)
{
    // Whole values below 1e15 fit qint64 exactly and print without an exponent. The size test also
    // keeps infinities, which equal their own floor, away from the cast.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // A binary double's infinities, as Oracle writes them.
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as .3. Below, 0.5 becomes
    // ".5" and -0.5 becomes "-.5".
    QString text = QString::number(value, 'g', 15);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

// Example: 1234.5 with "9,999.00" has two decimals and four integer positions. It is scaled to
// 123450, split into "1234" and "50", laid out as "1,234.50", and gets a blank in front as its
// plus sign.
QString OracleFormat::formatNumber(double value, const QString& maskIn)
{
    QString mask = maskIn.toUpper();
    // FM is removed before the sign is looked for, so "FMS999" works. Its effect comes at the very
    // end, where the outer blanks are trimmed.
    const bool fill = mask.startsWith(QLatin1String("FM"));
    if (fill)
        mask.remove(0, 2);
    bool leadingSign = false;
    bool trailingMinus = false;
    if (mask.startsWith(QLatin1Char('S'))) {
        leadingSign = true;
        mask.remove(0, 1);
    } else if (mask.endsWith(QLatin1String("MI"))) {
        trailingMinus = true;
        mask.chop(2);
    }
    // After this loop the mask holds nothing but 9, 0, group separators and at most one decimal
    // point, which the layout below relies on.
    int point = -1;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            if (point >= 0)
                throw badNumberFormat();
            point = i;
        } else if (c != QLatin1Char('9') && c != QLatin1Char('0') && c != QLatin1Char(',') && c != QLatin1Char('G')) {
            throw badNumberFormat();
        }
    }
    const QString intMask = point < 0 ? mask : mask.left(point);
    const QString fracMask = point < 0 ? QString() : mask.mid(point + 1);
    if (fracMask.contains(QLatin1Char(',')) || fracMask.contains(QLatin1Char('G')))
        throw badNumberFormat();
    const int fracDigits = int(fracMask.size());
    int intDigits = 0;
    for (QChar c : intMask)
        intDigits += (c == QLatin1Char('9') || c == QLatin1Char('0')) ? 1 : 0;

    // Oracle fills an overflow with one "#" per mask character plus one for the sign.
    const int width = int(maskIn.size()) - (fill ? 2 : 0) + 1;
    const bool negative = value < 0;
    // Scaling to a whole number before rounding lets a carry reach the integer part: 9.996 with
    // two decimals becomes 1000, hence "10" and "00". The sign is kept apart in negative.
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, fracDigits));
    // Past what a double holds (1e308 with decimals, an infinite value): no mask is that wide.
    if (!std::isfinite(scaled))
        return QString(width, QLatin1Char('#'));
    QString digits = QString::number(scaled, 'f', 0);
    // Guarantees at least one digit before the decimals, so the split below works for small
    // values: 0.05 with two decimals is "5", padded to "005", then split into "0" and "05".
    while (digits.size() <= fracDigits)
        digits.prepend(QLatin1Char('0'));
    QString intText = digits.left(digits.size() - fracDigits);
    const QString fracText = digits.right(fracDigits);
    // A zero integer part is dropped when decimals follow, so 0.5 with "9.9" shows ".5". With
    // "0.9" the mask's own 0 puts the digit back.
    if (intText == QLatin1String("0"))
        intText = fracDigits > 0 ? QString() : QStringLiteral("0");
    // Example: 1000 does not fit "999" and gives "####", three mask characters plus the sign.
    if (intText.size() > intDigits)
        return QString(width, QLatin1Char('#'));

    // Fill the integer positions from the right.
    const int firstZero = int(intMask.indexOf(QLatin1Char('0')));
    QString out;
    int remaining = int(intText.size());
    int digitPos = intDigits;
    bool started = false;
    for (int i = 0; i < intMask.size(); ++i) {
        const QChar c = intMask[i];
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            // digitPos counts down the integer positions left, this one included, while remaining
            // stays the full digit count. For 5 with "999", positions 3 and 2 stay blank and
            // position 1 takes the digit. From the mask's first 0 onward, empty positions print
            // zeros.
            const bool hasDigit = digitPos <= remaining;
            if (hasDigit) {
                out += intText[remaining - digitPos];
                started = true;
            } else if (firstZero >= 0 && i >= firstZero) {
                out += QLatin1Char('0');
                started = true;
            } else {
                out += QLatin1Char(' ');
            }
            --digitPos;
        } else {
            // A separator ahead of the first printed digit becomes a blank, so 12 with "9,999"
            // shows no stray comma and keeps its width.
            out += started ? QLatin1Char(',') : QLatin1Char(' ');
        }
    }
    if (point >= 0)
        out += QLatin1Char('.') + fracText;

    // The sign sits right before the first printed character.
    const QChar sign = negative ? QLatin1Char('-') : (leadingSign ? QLatin1Char('+') : QLatin1Char(' '));
    // The leading blank stands where the other branch would add its sign, so both forms are one
    // character wider than the digits and separators. With MI, a positive value ends in a blank.
    if (trailingMinus) {
        out = QLatin1Char(' ') + out + (negative ? QLatin1Char('-') : QLatin1Char(' '));
    } else {
        int first = 0;
        while (first < out.size() && out[first] == QLatin1Char(' '))
            ++first;
        out.insert(first, sign);
    }
    return fill ? out.trimmed() : out;
}

// The value must hold a valid date, because month and weekday names are looked up by its month and
// day numbers minus one.
QString OracleFormat::formatDate(const QDateTime& value, const QString& maskIn)
{
    const QString mask = maskIn.isEmpty() ? defaultDateMask() : maskIn;
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    int i = 0;
    while (i < mask.size()) {
        // Quoted text is copied unread, so letters in it are not taken for elements. Without a
        // closing quote the mask is rejected.
        if (mask[i] == QLatin1Char('"')) {
            const int end = mask.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                throw badDateFormat();
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QString e = elementAt(mask, i);
        if (e.isEmpty()) {
            // Punctuation and blanks stand for themselves, but a letter or digit that starts no
            // element is an error.
            if (mask[i].isLetterOrNumber())
                throw badDateFormat();
            out += mask[i++];
            continue;
        }
        i += e.size();
        auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        // On the 12-hour clock, hours 0 and 12 both print 12 and hour 13 prints 01. AM and PM are
        // the same element on output: either one prints the half of the day the time falls in.
        if (e == QLatin1String("YYYY") || e == QLatin1String("RRRR"))
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
        else if (e == QLatin1String("YY") || e == QLatin1String("RR"))
            out += two(d.year() % 100);
        else if (e == QLatin1String("MM"))
            out += two(d.month());
        else if (e == QLatin1String("DD"))
            out += two(d.day());
        else if (e == QLatin1String("HH24"))
            out += two(t.hour());
        else if (e == QLatin1String("HH") || e == QLatin1String("HH12"))
            out += two(t.hour() % 12 == 0 ? 12 : t.hour() % 12);
        else if (e == QLatin1String("MI"))
            out += two(t.minute());
        else if (e == QLatin1String("SS"))
            out += two(t.second());
        else if (e == QLatin1String("MONTH"))
            out += QString::fromUtf8(monthNames[d.month() - 1]);
        else if (e == QLatin1String("MON"))
            out += QString::fromUtf8(monthNames[d.month() - 1]).left(3);
        else if (e == QLatin1String("DAY"))
            out += QString::fromUtf8(dayNames[d.dayOfWeek() - 1]);
        else if (e == QLatin1String("DY"))
            out += QString::fromUtf8(dayNames[d.dayOfWeek() - 1]).left(3);
        else
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    }
    return out;
}

// Walks mask and text together, i in the mask and p in the text. Parts the mask leaves out keep
// their starting values: year 1, January, day 1, midnight.
QDateTime OracleFormat::parseDate(const QString& text, const QString& maskIn)
{
    const QString mask = maskIn.isEmpty() ? defaultDateMask() : maskIn;
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, twelve = false;
    int i = 0, p = 0;
    // Reads one to maxDigits digits. The upper limit lets run-together fields such as "05032024"
    // be split, and accepting fewer lets "5/3/2024" pass.
    auto number = [&](int maxDigits) {
        int n = 0, count = 0;
        while (p < text.size() && count < maxDigits && text[p].isDigit()) {
            n = n * 10 + text[p].digitValue();
            ++p;
            ++count;
        }
        if (count == 0)
            throw notMatching();
        return n;
    };
    while (i < mask.size()) {
        const QString e = elementAt(mask, i);
        if (e.isEmpty()) {
            if (mask[i].isLetterOrNumber())
                throw badDateFormat();
            // Punctuation in the mask matches any one punctuation mark or blank in the text, or
            // none at all, so "05032024" also fits "DD/MM/YYYY".
            if (p < text.size() && !text[p].isLetterOrNumber())
                ++p;
            ++i;
            continue;
        }
        i += e.size();
        if (e == QLatin1String("YYYY") || e == QLatin1String("RRRR")) {
            year = number(4);
        } else if (e == QLatin1String("YY") || e == QLatin1String("RR")) {
            const int y = number(2);
            // Two-digit years pivot at 50: 49 is read as 2049 and 50 as 1950.
            year = y < 50 ? 2000 + y : 1900 + y;
        } else if (e == QLatin1String("MM")) {
            month = number(2);
        } else if (e == QLatin1String("DD")) {
            day = number(2);
        } else if (e == QLatin1String("HH24")) {
            hour = number(2);
        } else if (e == QLatin1String("HH") || e == QLatin1String("HH12")) {
            hour = number(2);
            twelve = true;
        } else if (e == QLatin1String("MI")) {
            minute = number(2);
        } else if (e == QLatin1String("SS")) {
            second = number(2);
        } else if (e == QLatin1String("MON") || e == QLatin1String("MONTH")) {
            bool found = false;
            for (int m = 0; m < 12 && !found; ++m) {
                const QString name = QString::fromUtf8(monthNames[m]);
                const QString candidate = e == QLatin1String("MON") ? name.left(3) : name;
                // The position moves on by the matched name's length, since month names differ in
                // length.
                if (text.mid(p, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0) {
                    month = m + 1;
                    p += int(candidate.size());
                    found = true;
                }
            }
            if (!found)
                throw DatabaseError(QStringLiteral("ORA-01843"), QStringLiteral("not a valid month"));
        } else if (e == QLatin1String("AM") || e == QLatin1String("PM")) {
            // The text, not the mask, decides the half of the day, so an AM element also accepts
            // "PM".
            pm = text.mid(p, 2).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
            p += 2;
        } else {
            // DAY and DY end up here: elementAt() knows them, but they are for output only.
            throw badDateFormat();
        }
    }
    // Text left over after the mask is used up is an error. Text that ends too early has already
    // failed in number() if a numeric field was missing.
    if (p < text.size())
        throw notMatching();
    // Applied after the loop because the marker may stand before the hour in the mask. 3 PM
    // becomes 15, and 12 PM stays 12.
    if (twelve && pm && hour < 12)
        hour += 12;
    // Tested before QDate is built so that a wrong month gets its own error code. A date such as
    // 31 February then fails as a wrong day.
    if (month < 1 || month > 12)
        throw DatabaseError(QStringLiteral("ORA-01843"), QStringLiteral("not a valid month"));
    const QDate date(year, month, day);
    if (!date.isValid())
        throw DatabaseError(QStringLiteral("ORA-01847"), QStringLiteral("day of month must be between 1 and last day of month"));
    const QTime time(hour, minute, second);
    if (!time.isValid())
        throw DatabaseError(QStringLiteral("ORA-01850"), QStringLiteral("hour must be between 0 and 23"));
    return UtcDateTime::of(date, time);
}

// Uses the date and time fields as the value shows them and drops milliseconds. The fixed-width
// text, largest unit first, sorts in time order for four-digit years.
QString OracleFormat::toStorage(const QDateTime& value)
{
    return UtcDateTime::of(value.date(), value.time()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime OracleFormat::fromStorage(const QString& text)
{
    // "YYYY-MM-DD HH:MM:SS", read by hand: the report reads thousands of these.
    if (text.size() != 19 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') || text[10] != QLatin1Char(' ')
        || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':'))
        return QDateTime();
    // Returns -1 for a non-digit. The length test above keeps every index used here within the
    // text.
    auto num = [&](int at, int len) {
        int n = 0;
        for (int k = at; k < at + len; ++k) {
            if (!text[k].isDigit())
                return -1;
            n = n * 10 + text[k].digitValue();
        }
        return n;
    };
    const int year = num(0, 4);
    if (year < 0) // a character other than a digit; QDate would take -1 as the year 1 BC
        return QDateTime();
    // For month, day and time parts a -1 needs no check of its own, because QDate and QTime treat
    // it as invalid. The same validity test turns away well-formed but impossible dates such as
    // 2024-02-30.
    const QDate d(year, num(5, 2), num(8, 2));
    const QTime t(num(11, 2), num(14, 2), num(17, 2));
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return UtcDateTime::of(d, t);
}
