// The statement bridge: lexer, parser and translator on any text, for both servers. Each either
// refuses the text with an Oracle error (ORA-nnnnn) or gives SQLite text that SQLite prepares,
// with one parameter per bind name, unless SQLite's own parser finds it nested too deep for its
// stack (ORA-03095, as the substitute server reports it); and PostgreSQL text that PostgreSQL's
// own parser (libpg_query) takes, unless that parser finds it nested too deep for its stack. scripts/fuzz.sh runs the harness with the
// stack of a Windows program's thread, so a descent the nesting limit does not bound crashes here.

#include "DatabaseError.h"
#include "FuzzCheck.h"
#include "OracleCatalog.h"
#include "OracleTranslator.h"
#include "PostgresForms.h"
#include "PostgresParser.h"
#include "SessionState.h"
#include "SqlLexer.h"
#include "SqlParser.h"
#include "SqliteDatabase.h"
#include "SqliteForms.h"
#include "SqliteStatement.h"
#include "SubstituteCatalog.h"
#include "SubstituteDatabase.h"
#include "SubstituteFunctions.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A substitute server's database with the session functions installed, as a session sees it.
struct Server
{
    QTemporaryDir dir;
    std::unique_ptr<SqliteDatabase> db;
    OracleCatalog catalog;
    OracleCatalog postgresCatalog; // the same tables as the server contract creates them

    Server()
    {
        const QString path = dir.filePath(QStringLiteral("fuzz.db"));
        SubstituteDatabase::create(path, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012"));
        db = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::ReadOnly);
        auto state = std::make_shared<SessionState>();
        state->user = QStringLiteral("FUZZ");
        state->roleActive = true;
        SubstituteFunctions::install(*db, state);
        catalog = SubstituteCatalog::read(*db);
        for (OracleCatalog::Table table : catalog.tables()) {
            table.storageSql = PostgresForms::quoted(table.schema) + QLatin1Char('.') + PostgresForms::quoted(table.name);
            postgresCatalog.add(table);
        }
    }
};

Server& server()
{
    static Server* instance = new Server; // lives as long as the fuzzer
    return *instance;
}

void mustPrepare(const QString& source, const OracleTranslator::Translation& t)
{
    try {
        const auto statement = server().db->prepare(t.sql);
        FuzzCheck::require(statement->parameterCount() == t.bindNames.size(), "one SQLite parameter per bind name",
                           source + QStringLiteral("\n-> ") + t.sql);
    } catch (const DatabaseError& e) {
        FuzzCheck::require(e.code() == QLatin1String("ORA-03095"), "SQLite prepares what the translator gives",
                           source + QStringLiteral("\n-> ") + t.sql + QStringLiteral("\n") + e.text());
    }
}

void mustParse(const QString& source, const OracleTranslator::Translation& t)
{
    const QString error = PostgresParser::error(t.sql);
    FuzzCheck::require(error.isEmpty() || error.startsWith(QLatin1String("stack depth limit exceeded")),
                       "PostgreSQL parses what the translator gives", source + QStringLiteral("\n-> ") + t.sql + QStringLiteral("\n") + error);
}

void mustBeOracleError(const QString& sql, const DatabaseError& e)
{
    static const QRegularExpression oracleCode(QStringLiteral("^ORA-\\d{5}$"));
    FuzzCheck::require(oracleCode.match(e.code()).hasMatch() && e.code() != QLatin1String("ORA-00600"),
                       "a refusal is an Oracle error, not an internal one", sql + QStringLiteral("\n") + e.text());
}

// A block's procedures run in the substitute's session, on the values of their arguments.
void translateForSqlite(const QString& sql, const SqlStatement& statement)
{
    if (statement.kind == SqlStatement::Kind::Block) {
        for (const SqlCall& call : statement.calls) {
            OracleTranslator translator(server().catalog, sql, SqliteForms::instance());
            const OracleTranslator::Translation values = translator.translateValues(call.args);
            if (!call.args.empty())
                mustPrepare(sql, values);
        }
    } else {
        OracleTranslator translator(server().catalog, sql, SqliteForms::instance());
        mustPrepare(sql, translator.translateQuery(*statement.query));
    }
}

// The same statement for PostgreSQL: a block's procedure calls, each one statement, or the query.
void translateForPostgres(const QString& sql, const SqlStatement& statement)
{
    if (statement.kind == SqlStatement::Kind::Block) {
        for (const SqlCall& call : statement.calls) {
            OracleTranslator translator(server().postgresCatalog, sql, PostgresForms::instance());
            mustParse(sql, translator.translateCall(call));
        }
    } else {
        OracleTranslator translator(server().postgresCatalog, sql, PostgresForms::instance());
        mustParse(sql, translator.translateQuery(*statement.query));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = FuzzCheck::text(data, size);
    SqlStatement statement;
    try {
        SqlLexer::tokenize(sql);
        statement = SqlParser::parse(sql);
    } catch (const DatabaseError& e) {
        mustBeOracleError(sql, e);
        return 0;
    }
    try {
        translateForSqlite(sql, statement);
    } catch (const DatabaseError& e) {
        mustBeOracleError(sql, e);
    }
    try {
        translateForPostgres(sql, statement);
    } catch (const DatabaseError& e) {
        mustBeOracleError(sql, e);
    }
    return 0;
}
