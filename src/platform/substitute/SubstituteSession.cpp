#include "SubstituteSession.h"

#include "DatabaseError.h"
#include "OracleFormat.h"
#include "OracleTranslator.h"
#include "PasswordHash.h"
#include "SessionState.h"
#include "SetRoleStatement.h"
#include "SqlParser.h"
#include "SqliteDatabase.h"
#include "SqliteForms.h"
#include "SqliteStatement.h"
#include "SubstituteCatalog.h"
#include "SubstituteDatabase.h"
#include "SubstituteFunctions.h"
#include "SubstituteServer.h"
#include "UtcDateTime.h"

#include <QFileInfo>
#include <cmath>
#include <cstdlib>

namespace {

// The companies a login may work with hold for every statement of its session, as the server's
// row-level security does on PostgreSQL: the orders of the other companies are not there for it.
// Views in the session's own TEMP schema stand in front of the file's tables (SQLite finds a
// TEMP object before a main one of the same name), so the file stays read-only and every
// statement, whatever it selects, reads through them. An order is its company's; its items and
// boxes are the order's. Lots and labels stay readable, as on PostgreSQL.
const char* const rightsViews = R"SQL(
CREATE TEMP VIEW "tarvo_ven.pedido" AS
  SELECT * FROM main."tarvo_ven.pedido" p WHERE tarvo_permissao_empresa(p.codigo_empresa) = 1;
CREATE TEMP VIEW "tarvo_ven.item_pedido" AS
  SELECT * FROM main."tarvo_ven.item_pedido" ip
   WHERE EXISTS (SELECT 1 FROM temp."tarvo_ven.pedido" p WHERE p.sequencial_pedido = ip.sequencial_pedido);
CREATE TEMP VIEW "tarvo_ven.item_pedido_lote" AS
  SELECT * FROM main."tarvo_ven.item_pedido_lote" il
   WHERE EXISTS (SELECT 1 FROM temp."tarvo_ven.item_pedido" ip WHERE ip.sequencial_item_pedido = il.sequencial_item_pedido);
)SQL";

DatabaseError logonDenied()
{
    return DatabaseError(QStringLiteral("ORA-01017"), QStringLiteral("invalid username/password; logon denied"));
}

// The size and modification time of the database file, taken as a cursor is made (the module
// reads it at once) and again when its rows end. While a statement reads, its lock keeps every
// writer of the substitute out, so a change can only come from outside: a file truncated or
// copied over. SQLite cannot always tell: pages of another file may read as an empty part of the
// table, and the rows would end early without an error.
std::pair<qint64, qint64> fileStamp(const QString& path)
{
    QFileInfo info(path);
    info.setCaching(false);
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

class SubstituteCursor : public DriverCursor
{
public:
    SubstituteCursor(std::unique_ptr<SqliteStatement> statement, std::vector<ServerColumn> columns, QString file)
        : m_statement(std::move(statement))
        , m_columns(std::move(columns))
        , m_file(std::move(file))
        , m_stamp(fileStamp(m_file))
    {
    }

    const std::vector<ServerColumn>& columns() const override { return m_columns; }

    bool fetch(std::vector<QVariant>& row) override
    {
        if (!m_statement)
            return false;
        if (!m_statement->step()) {
            m_statement.reset(); // finished: let go of the statement early
            if (fileStamp(m_file) != m_stamp)
                throw SqliteDatabase::changedFile();
            return false;
        }
        row.resize(m_columns.size());
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const int c = int(i);
            if (m_statement->isNull(c)) {
                row[i] = QVariant();
                continue;
            }
            switch (m_columns[i].kind) {
            case ServerColumn::Kind::Number: {
                const QVariant v = m_statement->columnValue(c);
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok)
                    throw DatabaseError(QStringLiteral("ORA-01722"), QStringLiteral("invalid number in column %1").arg(m_columns[i].name));
                // Oracle computes in decimal: a sum of weights is exact there. Rounding to the 15
                // digits a double holds gives the value Oracle's client would deliver.
                row[i] = d == std::trunc(d) ? d : QByteArray::number(d, 'g', 15).toDouble();
                break;
            }
            case ServerColumn::Kind::Date: {
                const QDateTime t = OracleFormat::fromStorage(m_statement->columnText(c));
                if (!t.isValid())
                    throw DatabaseError(QStringLiteral("ORA-01858"), QStringLiteral("invalid date in column %1").arg(m_columns[i].name));
                row[i] = t;
                break;
            }
            case ServerColumn::Kind::Text: {
                const QVariant v = m_statement->columnValue(c);
                row[i] = v.userType() == QMetaType::QString ? v : QVariant(OracleFormat::numberToText(v.toDouble()));
                break;
            }
            }
        }
        return true;
    }

private:
    std::unique_ptr<SqliteStatement> m_statement;
    std::vector<ServerColumn> m_columns;
    QString m_file;
    std::pair<qint64, qint64> m_stamp;
};

void bindAll(SqliteStatement& statement, const QStringList& names, const BindList& binds)
{
    for (int i = 0; i < names.size(); ++i) {
        bool found = false;
        for (const auto& b : binds) {
            if (b.first.compare(names[i], Qt::CaseInsensitive) == 0) {
                QVariant v = b.second;
                if (v.userType() == QMetaType::QString && v.toString().isEmpty())
                    v = QVariant(); // an empty text is null
                statement.bind(i + 1, v);
                found = true;
                break;
            }
        }
        if (!found)
            throw DatabaseError(QStringLiteral("ORA-01008"), QStringLiteral("not all variables bound: :%1").arg(names[i]));
    }
}

} // namespace

SubstituteSession::SubstituteSession() = default;
SubstituteSession::~SubstituteSession() = default;

void SubstituteSession::open(const ConnectionParams& params)
{
    const QString path = params.value(QStringLiteral("Database"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("ORA-12154"), QStringLiteral("TNS:could not resolve the connect identifier specified"));
    auto db = std::make_shared<SqliteDatabase>(path, SqliteDatabase::Mode::ReadOnly);

    const QString user = params.value(QStringLiteral("User_Name")).toUpper();
    const QString password = params.value(QStringLiteral("Password"));
    if (password.isEmpty())
        throw DatabaseError(QStringLiteral("ORA-01005"), QStringLiteral("null password given; logon denied"));
    auto state = std::make_shared<SessionState>();
    state->user = user;
    {
        if (!db->hasTable(QStringLiteral("substitute_login"))) // not a substitute server's file
            throw DatabaseError(QStringLiteral("ORA-12154"), QStringLiteral("TNS:could not resolve the connect identifier specified"));
        auto login = db->prepare(QStringLiteral("SELECT password_hash FROM substitute_login WHERE username = ?1"));
        login->bind(1, user);
        if (user.isEmpty() || !login->step() || !PasswordHash::verify(password, login->columnText(0)))
            throw logonDenied();
        auto rights = db->prepare(QStringLiteral("SELECT codigo_empresa FROM substitute_right WHERE username = ?1"));
        rights->bind(1, user);
        while (rights->step())
            state->rights.insert(int(rights->columnInt64(0)));
    } // functions can only be installed while no statement is active

    // The report's statement reads a large day ten times over (once per report type): keep the
    // pages cached instead of asking the operating system again each pass. The file is read, never
    // mapped: a mapped file that is truncated or copied over while a statement reads it kills the
    // process (and the host with it) with SIGBUS, where a read gets an error the session can report.
    db->exec(QStringLiteral("PRAGMA mmap_size = 0; PRAGMA cache_size = -65536"));
    // LIKE is case-sensitive in Oracle; the session's like() replaces SQLite's.
    SubstituteFunctions::install(*db, state);
    m_catalog = SubstituteCatalog::read(*db);
    // After the catalog: it describes the file's tables (a view's columns lose NOT NULL).
    db->exec(QString::fromLatin1(rightsViews));
    m_db = std::move(db);
    m_state = std::move(state);
}

void SubstituteSession::requireRole() const
{
    if (!m_state->roleActive)
        throw DatabaseError(QStringLiteral("ORA-01031"), QStringLiteral("insufficient privileges"));
}

void SubstituteSession::startStatement()
{
    qint64 offset = 0;
    auto st = m_db->prepare(QStringLiteral("SELECT value FROM substitute_setting WHERE name = 'clock_offset_seconds'"));
    if (st->step())
        offset = st->columnInt64(0);
    const QDateTime now = QDateTime::currentDateTime();
    // SYSDATE is the server's wall clock, to the second.
    m_state->statementTime = UtcDateTime::of(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))
                                 .addSecs(offset);
}

void SubstituteSession::setRole(const SetRoleStatement& statement)
{
    auto st = m_db->prepare(QStringLiteral("SELECT password_hash FROM substitute_role WHERE role = ?1"));
    st->bind(1, statement.role);
    if (!st->step())
        throw DatabaseError(QStringLiteral("ORA-01919"), QStringLiteral("role '%1' does not exist").arg(statement.role));
    if (statement.password.isEmpty() || !PasswordHash::verify(statement.password, st->columnText(0)))
        throw DatabaseError(QStringLiteral("ORA-01979"), QStringLiteral("missing or invalid password for role '%1'").arg(statement.role));
    m_state->roleActive = true;
}

void SubstituteSession::runBlock(const QString& sql, const SqlStatement& statement, const BindList& binds)
{
    for (const SqlCall& call : statement.calls) {
        const QString name = call.name.join(QLatin1Char('.'));
        OracleTranslator translator(m_catalog, sql, SqliteForms::instance());
        const OracleTranslator::Translation values = translator.translateValues(call.args);
        if (values.usesServerObjects)
            requireRole();
        std::vector<QVariant> args;
        if (!call.args.empty()) {
            auto st = m_db->prepare(values.sql);
            bindAll(*st, values.bindNames, binds);
            st->step();
            for (int i = 0; i < int(call.args.size()); ++i)
                args.push_back(st->columnValue(i));
        }
        auto wrongArguments = [&] {
            return DatabaseError(QStringLiteral("ORA-06550"),
                                 QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(call.name.last()));
        };
        if (name == QLatin1String("TARVO.SET_NLS_PARAMETERS")) {
            requireRole();
            if (!args.empty())
                throw wrongArguments();
        } else if (name == QLatin1String("TARVO.PKG_TARVO.SET_EMPRESA")) {
            requireRole();
            if (args.size() != 1)
                throw wrongArguments();
            if (args[0].isNull()) {
                m_state->company = QVariant();
            } else {
                bool ok = false;
                const double company = args[0].toDouble(&ok);
                if (!ok)
                    throw DatabaseError(QStringLiteral("ORA-06502"), QStringLiteral("PL/SQL: numeric or value error"));
                m_state->company = company;
            }
        } else {
            throw DatabaseError(QStringLiteral("ORA-06550"), QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
        }
    }
}

bool SubstituteSession::cancel()
{
    // A session is handed to its connection once open: m_db is set before any cancel can come.
    if (!m_db)
        return false;
    m_db->interrupt();
    return true;
}

std::unique_ptr<DriverCursor> SubstituteSession::execute(const QString& sql, const BindList& binds)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("ORA-03114"), QStringLiteral("not connected to ORACLE"));
    SubstituteServer::trace(m_state->user, sql, binds);
    SetRoleStatement setRoleStatement;
    if (SetRoleStatement::read(sql, setRoleStatement)) {
        setRole(setRoleStatement);
        return nullptr;
    }
    const SqlStatement statement = SqlParser::parse(sql);
    startStatement();
    if (statement.kind == SqlStatement::Kind::Block) {
        runBlock(sql, statement, binds);
        return nullptr;
    }
    OracleTranslator translator(m_catalog, sql, SqliteForms::instance());
    OracleTranslator::Translation t = translator.translateQuery(*statement.query);
    if (t.usesServerObjects)
        requireRole();
    auto st = m_db->prepare(t.sql);
    bindAll(*st, t.bindNames, binds);
    return std::make_unique<SubstituteCursor>(std::move(st), std::move(t.columns), m_db->path());
}
