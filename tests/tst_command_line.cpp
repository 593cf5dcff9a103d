// A command line declared once: the usage line it writes, and what it accepts and refuses, in
// Qt's parser's own words for unknown options and missing values.

#include "CommandLine.h"
#include "UsageError.h"

#include <QtTest>

namespace {

// Checks one declared command line from three sides: the usage text it writes, the words it
// accepts or refuses, and the typed values read back after parsing. searchLike() builds the same
// declaration afresh for the tests, so what one row parsed cannot reach the next. Unknown,
// missing, repeated or clashing options are refused by parse(), while number ranges and calendar
// dates are judged only when wholeNumber() or date() reads the value. The declaration order
// matters, since the synopsis lists the options in that order.
CommandLine searchLike()
{
    using P = CommandLine::Presence;
    // goesWith() names only the partner, so it must directly follow the option it binds: here
    // "type" depends on "screenshot". exactlyOne() comes after both of its members are declared.
    return CommandLine(QStringLiteral("tool search"), QStringLiteral("Searches."))
        .value(QStringLiteral("connect"), QStringLiteral("FILE"), QStringLiteral("connection"), P::Required)
        .value(QStringLiteral("sql"), QStringLiteral("TEXT"), QStringLiteral("query"))
        .value(QStringLiteral("sql-file"), QStringLiteral("FILE"), QStringLiteral("query file"))
        .exactlyOne({QStringLiteral("sql"), QStringLiteral("sql-file")})
        .value(QStringLiteral("packet"), QStringLiteral("N"), QStringLiteral("packet"))
        .value(QStringLiteral("data"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("day"))
        .value(QStringLiteral("screenshot"), QStringLiteral("FILE"), QStringLiteral("picture"))
        .value(QStringLiteral("type"), QStringLiteral("TEXT"), QStringLiteral("typed"))
        .goesWith(QStringLiteral("screenshot"))
        .flag(QStringLiteral("quiet"), QStringLiteral("quiet"))
        .arguments(QStringLiteral("[NAME]"), QStringLiteral("a name"), 1)
        .version(QStringLiteral("1.2"));
}

// Gives the refusal text, or a null string when the words are accepted. Null and empty QStrings
// compare equal, so accepted rows expect QString(). Another exception type passes through and
// fails the test.
QString usageError(CommandLine& line, const QStringList& words)
{
    try {
        line.parse(words);
    } catch (const UsageError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

// QtTest pairs a slot with the one of the same name ending in _data, and runs it once for each row
// that slot adds.
class CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void synopsisFollowsTheDeclaration()
    {
        // Required options stand bare, optional ones in brackets, and the exclusive pair in
        // parentheses. The dependent --type nests inside the brackets of --screenshot.
        QCOMPARE(searchLike().synopsis(), QStringLiteral("--connect FILE (--sql TEXT | --sql-file FILE) [--packet N] [--data YYYY-MM-DD] "
                                                         "[--screenshot FILE [--type TEXT]] [--quiet] [NAME]"));
        const QString help = searchLike().helpText();
        QVERIFY(help.startsWith(QStringLiteral("Usage: tool search --connect FILE (--sql TEXT")));
        // The two leading blanks and the trailing one match the option list, not the usage line,
        // where a single blank precedes --sql-file and ")" follows FILE.
        QVERIFY(help.contains(QStringLiteral("  --sql-file FILE ")));
        QVERIFY(help.contains(QStringLiteral("  --version ")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("error");
        // The smallest accepted line. Adding a list makes a new one, so the rows cannot change
        // each other's words.
        const QStringList good{"--connect", "c.txt", "--sql", "select 1"};
        QTest::newRow("accepted") << good << QString();
        QTest::newRow("unknown option") << good + QStringList{"--nada"} << "Unknown option 'nada'.";
        // --connect stands last with nothing after it, so the parser's message comes before the
        // check for required options.
        QTest::newRow("missing value") << QStringList{"--sql", "x", "--connect"} << "Missing value after '--connect'.";
        QTest::newRow("value given to a flag") << good + QStringList{"--quiet=yes"} << "Unexpected value after '--quiet'.";
        QTest::newRow("required option missing") << QStringList{"--sql", "x"} << "option --connect is required";
        // No member and two members of the group give the same message, since both break "exactly
        // one".
        QTest::newRow("neither of a group") << QStringList{"--connect", "c"} << "exactly one of --sql TEXT and --sql-file FILE is needed";
        QTest::newRow("both of a group") << good + QStringList{"--sql-file", "f"} << "exactly one of --sql TEXT and --sql-file FILE is needed";
        QTest::newRow("without its partner") << good + QStringList{"--type", "a"} << "--type goes with --screenshot";
        QTest::newRow("with its partner") << good + QStringList{"--screenshot", "p.png", "--type", "a"} << QString();
        QTest::newRow("a value twice") << good + QStringList{"--packet", "1", "--packet", "2"} << "--packet is given more than once";
        QTest::newRow("a flag twice") << good + QStringList{"--quiet", "--quiet"} << "--quiet is given more than once";
        QTest::newRow("one word allowed") << good + QStringList{"a"} << QString();
        QTest::newRow("a word too many") << good + QStringList{"a", "b"} << "unexpected argument \"b\"";
        // --help and --version lift the checks for required options and groups: neither row gives
        // --connect.
        QTest::newRow("help needs nothing else") << QStringList{"--help"} << QString();
        QTest::newRow("version needs nothing else") << QStringList{"--version"} << QString();
    }

    void refusals()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, error);
        CommandLine line = searchLike();
        QCOMPARE(usageError(line, words), error);
    }

    void values_data()
    {
        QTest::addColumn<QString>("packet");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("value");
        // An empty packet means the option is left out, so the default -1 is expected.
        QTest::newRow("the default") << QString() << QString() << qint64(-1);
        QTest::newRow("the least") << "-1" << QString() << qint64(-1);
        QTest::newRow("the most") << "500" << QString() << qint64(500);
        // The zero is only a filler in rows with an error, because the call throws before a value
        // is compared.
        QTest::newRow("below") << "-2" << "--packet needs a whole number from -1 to 500, not \"-2\"" << qint64(0);
        QTest::newRow("above") << "501" << "--packet needs a whole number from -1 to 500, not \"501\"" << qint64(0);
        QTest::newRow("decimals") << "1.5" << "--packet needs a whole number from -1 to 500, not \"1.5\"" << qint64(0);
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << "--packet needs a whole number from -1 to 500, not \"99999999999999999999\""
                                        << qint64(0);
    }

    void values()
    {
        QFETCH(QString, packet);
        QFETCH(QString, error);
        QFETCH(qint64, value);
        CommandLine line = searchLike();
        // Parsing stays outside the try block: even "-2" must pass here as the option's value, and
        // the range is refused only by wholeNumber().
        line.parse(packet.isEmpty() ? QStringList{"--connect", "c", "--sql", "x"} : QStringList{"--connect", "c", "--sql", "x", "--packet", packet});
        try {
            QCOMPARE(line.wholeNumber(QStringLiteral("packet"), -1, -1, 500), value);
            // Reached only when no error was thrown, so a row that expects one fails here at the
            // latest.
            QVERIFY(error.isEmpty());
        } catch (const UsageError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a calendar date") << "2024-02-29" << QDate(2024, 2, 29);
        // 2023 is not a leap year, so the text has the right form but names no day.
        QTest::newRow("no such day") << "2023-02-29" << QDate();
        QTest::newRow("a sign before the year") << "-2024-03-05" << QDate();
        QTest::newRow("another form") << "05/03/2024" << QDate();
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        CommandLine line = searchLike();
        line.parse({"--connect", "c", "--sql", "x", "--data", text});
        try {
            QCOMPARE(line.date(QStringLiteral("data")), date);
        } catch (const UsageError& e) {
            // A refusal is right only for rows without a valid date; if 2024-02-29 were refused,
            // the test would fail here.
            QVERIFY(!date.isValid());
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("\"%1\" is not a calendar date of the form YYYY-MM-DD").arg(text));
        }
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
