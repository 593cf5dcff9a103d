// How much stack the statement bridge takes for the deepest statements it accepts: for each shape
// of nesting, the deepest statement within SqlNesting::Limit is parsed, translated for SQLite and
// for PostgreSQL, run on a substitute database and freed, each step on a thread of its own, and
// the step's stack high-water mark is printed. The module's threads have 1 MB on Windows; the
// limit is right when the largest figure, in the build with the largest frames (Debug with the
// address sanitizer), leaves most of that to the caller's frames.
//     bench_nesting_stack

#include "DatabaseError.h"
#include "OracleCatalog.h"
#include "OracleTranslator.h"
#include "PostgresForms.h"
#include "SessionState.h"
#include "SqlNesting.h"
#include "SqlParser.h"
#include "SqliteDatabase.h"
#include "SqliteForms.h"
#include "SqliteStatement.h"
#include "SubstituteCatalog.h"
#include "SubstituteDatabase.h"
#include "SubstituteFunctions.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

// The stack is measured by painting: a large array below the thread's first frame is filled
// with a mark, the step runs, and the painted bytes, read again, show how far down it wrote.
constexpr int Painted = 6 * 1024 * 1024;
constexpr unsigned char Mark = 0xA5;
quintptr painted = 0; // where the array was, read back once the step ran

Q_NEVER_INLINE void paint()
{
    volatile unsigned char area[Painted];
    for (int i = 0; i < Painted; ++i)
        area[i] = Mark;
    painted = quintptr(area);
}

Q_NEVER_INLINE int reached()
{
    const auto* area = reinterpret_cast<const volatile unsigned char*>(painted);
    int i = 0;
    while (i < Painted && area[i] == Mark)
        ++i;
    return Painted - i;
}

// Bytes of stack a step takes, or -1 when it throws.
int stackOf(const std::function<void()>& step)
{
    int used = -1;
    QThread* thread = QThread::create([&] {
        paint();
        try {
            step();
            used = reached();
        } catch (const DatabaseError& e) {
            std::fprintf(stderr, "    %s\n", e.what());
        }
    });
    thread->setStackSize(2 * Painted);
    thread->start();
    thread->wait();
    delete thread;
    return used;
}

struct Shape
{
    const char* name;
    std::function<QString(int)> sql;
};

QString repeated(const char* text, int n)
{
    return QString::fromLatin1(text).repeated(n);
}

const Shape shapes[] = {
    {"OR terms", [](int n) { return QStringLiteral("select 1 from dual where 1 = 0") + repeated(" or 1 = 1", n); }},
    {"AND terms", [](int n) { return QStringLiteral("select 1 from dual where 1 = 1") + repeated(" and 1 = 1", n); }},
    {"parentheses", [](int n) { return QStringLiteral("select ") + repeated("(", n) + QLatin1Char('1') + repeated(")", n) + QStringLiteral(" from dual"); }},
    {"function calls", [](int n) { return QStringLiteral("select ") + repeated("nvl(", n) + QLatin1Char('1') + repeated(", 2)", n) + QStringLiteral(" from dual"); }},
    {"CASE", [](int n) { return QStringLiteral("select ") + repeated("case when 1 = 1 then ", n) + QLatin1Char('1') + repeated(" end", n) + QStringLiteral(" from dual"); }},
    {"unary minus", [](int n) { return QStringLiteral("select ") + repeated("- ", n) + QStringLiteral("1 from dual"); }},
    {"NOT", [](int n) { return QStringLiteral("select 1 from dual where ") + repeated("not ", n) + QStringLiteral("1 = 1"); }},
    {"concatenation", [](int n) { return QStringLiteral("select 'a'") + repeated(" || 'a'", n) + QStringLiteral(" from dual"); }},
    {"subtraction", [](int n) { return QStringLiteral("select 1") + repeated(" - 1", n) + QStringLiteral(" from dual"); }},
    {"scalar subqueries", [](int n) { return QStringLiteral("select ") + repeated("(select ", n) + QLatin1Char('1') + repeated(" from dual)", n) + QStringLiteral(" from dual"); }},
    {"FROM subqueries", [](int n) { return QStringLiteral("select * from ") + repeated("(select * from ", n) + QStringLiteral("dual") + repeated(")", n); }},
};

bool accepted(const QString& sql)
{
    try {
        SqlParser::parse(sql);
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nesting.db"));
    SubstituteDatabase::create(path, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012"));
    SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
    auto state = std::make_shared<SessionState>();
    state->user = QStringLiteral("BENCH");
    state->roleActive = true;
    SubstituteFunctions::install(db, state);
    const OracleCatalog catalog = SubstituteCatalog::read(db);

    std::printf("Limit %d; stack in KiB for the deepest statement accepted (-: refused there)\n", SqlNesting::Limit);
    std::printf("%-18s %6s %7s %9s %9s %7s %8s\n", "shape", "depth", "parse", "to SQLite", "to PgSQL", "run", "destroy");
    for (const Shape& shape : shapes) {
        int n = 1;
        while (accepted(shape.sql(n + 1)))
            ++n;
        const QString sql = shape.sql(n);
        auto kib = [](int bytes) { return bytes < 0 ? QStringLiteral("-") : QString::number((bytes + 512) / 1024); };
        const int parse = stackOf([&] { SqlParser::parse(sql); });
        const SqlStatement statement = SqlParser::parse(sql);
        OracleTranslator::Translation translation;
        const int sqlite = stackOf([&] { translation = OracleTranslator(catalog, sql, SqliteForms::instance()).translateQuery(*statement.query); });
        const int postgres = stackOf(
            [&] { OracleTranslator(catalog, sql, PostgresForms::instance()).translateQuery(*statement.query); });
        const int run = stackOf([&] {
            const auto st = db.prepare(translation.sql);
            while (st->step()) {
            }
        });
        auto doomed = std::make_unique<SqlStatement>(SqlParser::parse(sql));
        const int destroy = stackOf([&] { doomed.reset(); });
        std::printf("%-18s %6d %7s %9s %9s %7s %8s\n", shape.name, n, qPrintable(kib(parse)), qPrintable(kib(sqlite)),
                    qPrintable(kib(postgres)), qPrintable(kib(run)), qPrintable(kib(destroy)));
    }
    return 0;
}
