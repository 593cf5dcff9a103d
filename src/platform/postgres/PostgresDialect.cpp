#include "PostgresDialect.h"

#include "DeploymentSettings.h"
#include "LibpqSocket.h"
#include "OracleTranslator.h"
#include "PostgresForms.h"
#include "SetRoleStatement.h"
#include "SqlParser.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {

// Translations kept per session: the search dialogs write a new statement for every search.
constexpr int TranslationCacheSize = 256;

QByteArray sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QString quotedLiteral(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The server's message without its severity and the lines that point into the statement.
QString serverText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    return text.remove(severity);
}

struct Mapped
{
    const char* sqlState;
    const char* code;
    const char* message;
};

// Oracle's code for the errors the module and its users tell apart; the server's own text follows.
const Mapped mapped[] = {
    {"28P01", "ORA-01017", "invalid username/password; logon denied"},
    {"28000", "ORA-01017", "invalid username/password; logon denied"},
    {"3D000", "ORA-12514", "TNS:listener does not currently know of service requested in connect descriptor"},
    {"42P01", "ORA-00942", "table or view does not exist"},
    {"3F000", "ORA-00942", "table or view does not exist"},
    {"42703", "ORA-00904", "invalid identifier"},
    {"42883", "ORA-00904", "invalid identifier"},
    {"42501", "ORA-01031", "insufficient privileges"},
    {"42601", "ORA-00900", "invalid SQL statement"},
    {"22012", "ORA-01476", "divisor is equal to zero"},
    {"22P02", "ORA-01722", "invalid number"},
    {"22003", "ORA-01426", "numeric overflow"},
    {"22007", "ORA-01858", "a non-numeric character was found where a numeric was expected"},
    {"22008", "ORA-01841", "(full) year must be between -4713 and +9999, and not be 0"},
    {"57014", "ORA-01013", "user requested cancel of current operation"},
    {"55P03", "ORA-00054", "resource busy and acquire with NOWAIT specified or timeout expired"},
    {"53300", "ORA-00018", "maximum number of sessions exceeded"},
};

bool sessionLost(const QString& sqlState, const QString& text)
{
    if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") || sqlState == QLatin1String("57P02")
        || sqlState == QLatin1String("57P03"))
        return true;
    static const char* const phrases[] = {"server closed the connection", "no connection to the server", "terminating connection",
                                          "could not send data to server", "could not receive data from server",
                                          "connection to server was lost", "SSL connection has been closed"};
    for (const char* p : phrases) {
        if (text.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

PostgresDialect::Address PostgresDialect::parseAddress(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^//(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9._-]+)(?::(\\d{1,5}))?/([A-Za-z0-9_$.-]+)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    const int port = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 5432;
    if (!m.hasMatch() || port < 1 || port > 65535)
        throw DatabaseError(QStringLiteral("ORA-12154"),
                            QStringLiteral("TNS:could not resolve the connect identifier specified: a PostgreSQL server is "
                                           "named //host:port/database (for instance //127.0.0.1:5432/tarvo)"));
    Address a;
    a.host = m.captured(1);
    if (a.host.startsWith(QLatin1Char('[')))
        a.host = a.host.mid(1, a.host.size() - 2);
    a.port = port;
    a.database = m.captured(3);
    return a;
}

void PostgresDialect::configure(QSqlDatabase& db, const ConnectionParams& params) const
{
    const Address a = parseAddress(params.value(QStringLiteral("Database")));
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(a.database);
    db.setUserName(params.value(QStringLiteral("User_Name")).toUpper());
    db.setPassword(params.value(QStringLiteral("Password")));
    const DeploymentSettings settings = DeploymentSettings::load();
    // A server that does not answer fails the connect in bounded time, and the server cancels a
    // statement that runs or waits for a lock too long, instead of the window waiting forever.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=preembarque;options='-c statement_timeout=%2s'")
                             .arg(settings.connectTimeoutSeconds())
                             .arg(settings.statementTimeoutSeconds()));
}

void PostgresDialect::run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw error(query.lastError());
}

bool PostgresDialect::cancel()
{
    const std::lock_guard<std::mutex> lock(m_cancelMutex);
    return m_cancel && m_cancel->send();
}

void PostgresDialect::opened(QSqlDatabase& db)
{
    {
        auto cancel = std::make_unique<LibpqCancel>(db);
        const std::lock_guard<std::mutex> lock(m_cancelMutex);
        m_cancel = std::move(cancel);
    }
    // Literals are written with quotes doubled and nothing else escaped.
    run(db, QStringLiteral("SET standard_conforming_strings = on"));
    // Oracle orders the joins of a statement freely; the report's statement joins ten sources,
    // past PostgreSQL's default of eight that it reorders.
    run(db, QStringLiteral("SET join_collapse_limit = 16"));
    run(db, QStringLiteral("SET from_collapse_limit = 16"));
    // Past an estimated cost the server compiles a statement to machine code first: seconds of
    // compiling for a report statement that runs in a fraction of one, and the estimates under the
    // company rights' row-level security are rough enough to pass it on a large day.
    run(db, QStringLiteral("SET jit = off"));
    // The tables statements may name: those the contract created as Oracle names them, in upper
    // case. The catalog is read from the system tables, which show every table whatever the
    // login's rights: the server itself refuses what the role does not grant.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT n.nspname, c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull"
            "  FROM pg_catalog.pg_class c"
            "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
            "  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
            " WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND n.nspname = upper(n.nspname) AND c.relname = upper(c.relname)"
            " ORDER BY n.nspname, c.relname, a.attnum")))
        throw error(query.lastError());
    OracleCatalog catalog;
    OracleCatalog::Table table;
    auto flush = [&] {
        if (!table.name.isEmpty())
            catalog.add(std::move(table));
        table = OracleCatalog::Table();
    };
    static const QRegularExpression sized(QStringLiteral("\\((\\d+(?:,\\d+)?)\\)"));
    while (query.next()) {
        const QString schema = query.value(0).toString();
        const QString name = query.value(1).toString();
        if (schema != table.schema || name != table.name) {
            flush();
            table.schema = schema;
            table.name = name;
            table.storageSql = PostgresForms::quoted(schema) + QLatin1Char('.') + PostgresForms::quoted(name);
        }
        // PostgreSQL's type as the Oracle declaration the translator knows.
        const QString type = query.value(3).toString();
        const QString size = sized.match(type).captured(0);
        QString declaration;
        if (type.startsWith(QLatin1String("numeric")))
            declaration = QStringLiteral("NUMBER") + size;
        else if (type == QLatin1String("integer") || type == QLatin1String("bigint") || type == QLatin1String("smallint"))
            declaration = QStringLiteral("INTEGER");
        else if (type.startsWith(QLatin1String("timestamp")) || type == QLatin1String("date"))
            declaration = QStringLiteral("DATE");
        else if (type == QLatin1String("double precision") || type == QLatin1String("real"))
            declaration = QStringLiteral("NUMBER");
        else
            declaration = QStringLiteral("VARCHAR2") + size;
        table.columns.push_back(OracleCatalog::columnFromDeclaration(query.value(2).toString(), declaration, query.value(4).toBool()));
    }
    flush();
    m_catalog = std::move(catalog);
    m_translations.clear();
}

DatabaseError PostgresDialect::error(const QSqlError& e) const
{
    const QString sqlState = e.nativeErrorCode();
    const QString text = serverText(e);
    // The contract's functions raise Oracle's own errors.
    static const QRegularExpression oracle(QStringLiteral("^(ORA-\\d{5}):\\s*(.*)$"));
    const QRegularExpressionMatch m = oracle.match(text);
    if (m.hasMatch())
        return DatabaseError(m.captured(1), m.captured(2));
    const QString detail = QStringLiteral(" (PostgreSQL%1: %2)").arg(sqlState.isEmpty() ? QString() : QLatin1Char(' ') + sqlState, text);
    if (sessionLost(sqlState, text))
        return DatabaseError(QStringLiteral("ORA-03113"), QStringLiteral("end-of-file on communication channel") + detail);
    for (const Mapped& entry : mapped) {
        if (sqlState == QLatin1String(entry.sqlState))
            return DatabaseError(QLatin1String(entry.code), QLatin1String(entry.message) + detail);
    }
    if (sqlState.isEmpty()) {
        // Errors of the client library while it connects carry no SQLSTATE.
        if (text.contains(QLatin1String("Connection refused"), Qt::CaseInsensitive))
            return DatabaseError(QStringLiteral("ORA-12541"), QStringLiteral("TNS:no listener") + detail);
        if (text.contains(QLatin1String("timeout expired"), Qt::CaseInsensitive))
            return DatabaseError(QStringLiteral("ORA-12170"), QStringLiteral("TNS:Connect timeout occurred") + detail);
        if (text.contains(QLatin1String("translate host name"), Qt::CaseInsensitive))
            return DatabaseError(QStringLiteral("ORA-12545"),
                                 QStringLiteral("Connect failed because target host or object does not exist") + detail);
        if (text.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive))
            return DatabaseError(QStringLiteral("ORA-01017"), QStringLiteral("invalid username/password; logon denied") + detail);
        if (text.contains(QLatin1String("does not exist"), Qt::CaseInsensitive) && text.contains(QLatin1String("database")))
            return DatabaseError(QStringLiteral("ORA-12514"),
                                 QStringLiteral("TNS:listener does not currently know of service requested in connect descriptor") + detail);
    }
    return DatabaseError(sqlState.isEmpty() ? QStringLiteral("PostgreSQL") : QStringLiteral("PostgreSQL-") + sqlState, text);
}

bool PostgresDialect::runItself(QSqlDatabase& db, const QString& sql)
{
    SetRoleStatement statement;
    if (!SetRoleStatement::read(sql, statement))
        return false;
    setRole(db, statement.role, statement.password);
    return true;
}

// The role's password never travels: the server hands out a one-time challenge and checks a proof
// made from it, so that neither the server's statement log nor anyone reading the traffic sees
// the password or anything that could be replayed. Only inside the transaction that enables the
// role is the login a member of it, so no other session of the login can take it meanwhile.
void PostgresDialect::setRole(QSqlDatabase& db, const QString& role, const QString& password)
{
    QSqlQuery challenge(db);
    if (!challenge.exec(QStringLiteral("SELECT salt, nonce FROM oracle_bridge.role_challenge(%1)").arg(quotedLiteral(role)))) {
        const QString sqlState = challenge.lastError().nativeErrorCode();
        if (sqlState == QLatin1String("3F000") || sqlState == QLatin1String("42883"))
            throw DatabaseError(QStringLiteral("ORA-01919"),
                                QStringLiteral("role '%1' does not exist: the database %2 has no server contract "
                                               "(an administrator installs it with preembarque pg-install)")
                                    .arg(role, db.databaseName()));
        throw error(challenge.lastError());
    }
    if (!challenge.next())
        throw DatabaseError(QStringLiteral("ORA-01919"), QStringLiteral("role '%1' does not exist").arg(role));
    // The key, masked with what only the server and the key's holder know besides the nonce.
    const QByteArray key = sha256((challenge.value(0).toString() + password).toUtf8());
    const QByteArray mask = sha256(challenge.value(1).toString().toUtf8() + sha256(key));
    QByteArray masked = key;
    for (int i = 0; i < masked.size(); ++i)
        masked[i] = static_cast<char>(key[i] ^ mask[i]);
    const QString proof = password.isEmpty() ? QString() : QString::fromLatin1(masked.toHex());
    if (!db.transaction())
        throw error(db.lastError());
    try {
        // Another logon of the same login that stopped inside this transaction holds the
        // membership: wait for it no longer than for a connect, then the server says what waits.
        run(db, QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(DeploymentSettings::load().connectTimeoutSeconds()));
        run(db, QStringLiteral("SELECT oracle_bridge.enable_role(%1, %2)").arg(quotedLiteral(role), quotedLiteral(proof)));
        run(db, QStringLiteral("SET ROLE %1").arg(PostgresForms::quoted(role)));
        run(db, QStringLiteral("SELECT oracle_bridge.end_enable_role(%1)").arg(quotedLiteral(role)));
        if (!db.commit())
            throw error(db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

const PostgresDialect::Translated& PostgresDialect::translated(const QString& sql)
{
    const auto found = m_translations.constFind(sql);
    if (found != m_translations.constEnd())
        return *found;
    Translated t;
    const SqlStatement statement = SqlParser::parse(sql);
    if (statement.kind == SqlStatement::Kind::Block) {
        for (const SqlCall& call : statement.calls) {
            OracleTranslator translator(m_catalog, sql, PostgresForms::instance());
            const OracleTranslator::Translation step = translator.translateCall(call);
            t.steps << step.sql;
            t.bindNames << step.bindNames.join(QLatin1Char(','));
        }
    } else {
        OracleTranslator translator(m_catalog, sql, PostgresForms::instance());
        OracleTranslator::Translation query = translator.translateQuery(*statement.query);
        t.steps << query.sql;
        t.bindNames << query.bindNames.join(QLatin1Char(','));
        t.columns = std::move(query.columns);
    }
    if (m_translations.size() >= TranslationCacheSize)
        m_translations.clear();
    return *m_translations.insert(sql, std::move(t));
}

QString PostgresDialect::literal(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw DatabaseError(QStringLiteral("ORA-01722"), QStringLiteral("invalid number"));
        const QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
        return d < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const QString text = value.toString();
        return text.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + text + QLatin1Char(')') : text;
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate: return QStringLiteral("TIMESTAMP '%1 00:00:00'").arg(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return QStringLiteral("TIMESTAMP '%1'").arg(
            t.date().toString(QStringLiteral("yyyy-MM-dd ")) + t.time().toString(QStringLiteral("HH:mm:ss")));
    }
    default: break;
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return QStringLiteral("NULL"); // Oracle has no empty text
    if (text.contains(QChar(0)))
        throw DatabaseError(QStringLiteral("ORA-00911"), QStringLiteral("invalid character: a text value holds a NUL character"));
    return quotedLiteral(text);
}

SqlDialect::Statement PostgresDialect::translate(QSqlDatabase&, const QString& sql, const BindList& binds)
{
    const Translated& t = translated(sql);
    Statement statement;
    statement.columns = t.columns;
    for (int s = 0; s < t.steps.size(); ++s) {
        const QString& text = t.steps[s];
        const QStringList names = t.bindNames[s].isEmpty() ? QStringList() : t.bindNames[s].split(QLatin1Char(','));
        // The bridge writes parameter n as "?n"; quoted text and names are copied as they are.
        QString out;
        out.reserve(text.size());
        QChar quote;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                out += c;
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                out += c;
                continue;
            }
            if (c != QLatin1Char('?') || i + 1 >= text.size() || !text[i + 1].isDigit()) {
                out += c;
                continue;
            }
            int end = i + 1;
            while (end < text.size() && text[end].isDigit())
                ++end;
            const int n = text.mid(i + 1, end - i - 1).toInt();
            const QString& name = names.at(n - 1);
            auto bound = std::find_if(binds.begin(), binds.end(),
                                      [&name](const auto& b) { return b.first.compare(name, Qt::CaseInsensitive) == 0; });
            if (bound == binds.end())
                throw DatabaseError(QStringLiteral("ORA-01008"), QStringLiteral("not all variables bound: :%1").arg(name));
            out += literal(bound->second);
            i = end - 1;
        }
        statement.steps << out;
    }
    return statement;
}

qintptr PostgresDialect::socket(const QSqlDatabase& db) const
{
    return LibpqSocket::of(db);
}
