#include "SqliteDatabase.h"

#include "DatabaseError.h"
#include "SqliteStatement.h"

#include <QFile>
#include <sqlite3.h>

namespace {

DatabaseError unresolved()
{
    return DatabaseError(QStringLiteral("ORA-12154"), QStringLiteral("TNS:could not resolve the connect identifier specified"));
}

QVariant argument(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(value));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    }
}

void callFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* function = static_cast<SqliteDatabase::Function*>(sqlite3_user_data(context));
    try {
        std::vector<QVariant> args;
        args.reserve(size_t(argc));
        for (int i = 0; i < argc; ++i)
            args.push_back(argument(argv[i]));
        const QVariant result = (*function)(args);
        if (result.isNull()) {
            sqlite3_result_null(context);
            return;
        }
        switch (result.userType()) {
        case QMetaType::Double: sqlite3_result_double(context, result.toDouble()); break;
        case QMetaType::Int:
        case QMetaType::LongLong: sqlite3_result_int64(context, result.toLongLong()); break;
        default: {
            const QByteArray text = result.toString().toUtf8();
            sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    } catch (const DatabaseError& e) {
        const QByteArray text = e.text().toUtf8();
        sqlite3_result_error(context, text.constData(), int(text.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString& path, Mode mode)
    : m_path(path)
{
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
        : mode == Mode::ReadWrite             ? SQLITE_OPEN_READWRITE
                                              : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    openHandle(path, flags);
    if (mode != Mode::Create)
        firstRead(path, mode);
}

void SqliteDatabase::openHandle(const QString& path, int flags)
{
    sqlite3* db = nullptr;
#if defined(Q_OS_WIN)
    // SQLite takes a UTF-8 name there and makes Windows' own name of it: in the ANSI code page a
    // database in C:\Usuários\José could not be found.
    const QByteArray name = path.toUtf8();
#else
    // The name goes to the system as it is: in the file system's encoding.
    const QByteArray name = QFile::encodeName(path);
#endif
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(db, [](sqlite3* handle) { sqlite3_close_v2(handle); });
    if (rc != SQLITE_OK)
        throw unresolved();
    sqlite3_extended_result_codes(db, 1);
    // A writer's lock lasts as long as its commit: wait for it rather than fail at once.
    sqlite3_busy_timeout(db, BusyTimeoutMs);
}

void SqliteDatabase::firstRead(const QString& path, Mode mode)
{
    // SQLite opens files lazily. Reading the schema now makes the file's state show at connect
    // time, each with its own error, instead of as a failed first statement.
    const char* const probe = "SELECT count(*) FROM sqlite_master";
    int rc = sqlite3_exec(m_db.get(), probe, nullptr, nullptr, nullptr);
    if (rc == SQLITE_READONLY_ROLLBACK && mode == Mode::ReadOnly) {
        // A writer killed mid-transaction left a hot journal, which a read-only handle can never
        // roll back: every later connect would fail. Roll it back through a writable handle once
        // (its own first read does it), as a server recovers on start; then read again.
        {
            const SqliteDatabase recovery(path, Mode::ReadWrite);
        }
        rc = sqlite3_exec(m_db.get(), probe, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_NOTADB)
        throw unresolved(); // not a database file at all
    if (rc != SQLITE_OK)
        throw errorOf(m_db.get(), rc);
}

DatabaseError SqliteDatabase::changedFile()
{
    return DatabaseError(QStringLiteral("ORA-01578"), QStringLiteral("ORACLE data block corrupted (the database file was "
                                                                     "changed, cut short or damaged while it was read)"));
}

bool SqliteDatabase::hasTable(const QString& name) const
{
    auto st = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    st->bind(1, name);
    return st->step();
}

DatabaseError SqliteDatabase::errorOf(sqlite3* db, int rc)
{
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseError(QStringLiteral("ORA-00054"),
                             QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired "
                                            "(the database file is locked by another program)"));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return changedFile();
    case SQLITE_IOERR:
        if (rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_FSYNC || rc == SQLITE_IOERR_TRUNCATE)
            return DatabaseError(QStringLiteral("ORA-01114"), QStringLiteral("IO error writing block to file (%1)").arg(text));
        return DatabaseError(QStringLiteral("ORA-01115"), QStringLiteral("IO error reading block from file (%1)").arg(text));
    case SQLITE_FULL:
        return DatabaseError(QStringLiteral("ORA-01652"), QStringLiteral("unable to extend temp segment (%1)").arg(text));
    case SQLITE_NOMEM:
        return DatabaseError(QStringLiteral("ORA-04030"), QStringLiteral("out of process memory"));
    case SQLITE_INTERRUPT:
        return DatabaseError(QStringLiteral("ORA-01013"), QStringLiteral("user requested cancel of current operation"));
    default: break;
    }
    if (rc == SQLITE_READONLY_ROLLBACK)
        return DatabaseError(QStringLiteral("ORA-01113"),
                             QStringLiteral("file needs media recovery (a writer was interrupted and left its journal "
                                            "beside the database file; it can only be rolled back where the file and "
                                            "its folder may be written)"));
    // SQLite's own limits on how deep a statement nests, met before the bridge's.
    if (text == QLatin1String("parser stack overflow") || text.startsWith(QLatin1String("Expression tree is too large")))
        return DatabaseError(QStringLiteral("ORA-03095"),
                             QStringLiteral("expression level is too deep for the substitute server's SQLite (%1)").arg(text));
    // Errors raised inside the substitute's functions carry Oracle's "ORA-nnnnn: text".
    const int colon = text.indexOf(QLatin1Char(':'));
    if (text.startsWith(QLatin1String("ORA-")) && colon > 0)
        return DatabaseError(text.left(colon), text.mid(colon + 1).trimmed());
    return DatabaseError(QStringLiteral("ORA-00600"), QStringLiteral("internal error in the substitute server: %1").arg(text));
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::interrupt() const
{
    sqlite3_interrupt(m_db.get());
}

void SqliteDatabase::exec(const QString& sql)
{
    const int rc = sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw errorOf(m_db.get(), rc);
}

std::unique_ptr<SqliteStatement> SqliteDatabase::prepare(const QString& sql) const
{
    return std::make_unique<SqliteStatement>(m_db, sql);
}

void SqliteDatabase::createFunction(const QString& name, int nargs, bool deterministic, Function function)
{
    // The handle owns the function (it may outlive this object while a cursor still reads).
    auto* owned = new Function(std::move(function));
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    const int rc = sqlite3_create_function_v2(m_db.get(), name.toUtf8().constData(), nargs, flags, owned, callFunction,
                                              nullptr, nullptr,
                                              [](void* p) { delete static_cast<Function*>(p); });
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("ORA-00600"),
                            QStringLiteral("internal error in the substitute server: cannot register %1: %2")
                                .arg(name, QString::fromUtf8(sqlite3_errmsg(m_db.get()))));
}

QString SqliteDatabase::libraryVersion()
{
    return QString::fromLatin1(sqlite3_libversion());
}
