#include "SqliteDatabase.h"

#include "DatabaseError.h"
#include "SqliteStatement.h"

#include <QFile>
#include <sqlite3.h>

namespace {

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
{
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
        : mode == Mode::ReadWrite             ? SQLITE_OPEN_READWRITE
                                              : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(db, [](sqlite3* handle) { sqlite3_close_v2(handle); });
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("ORA-12154"), QStringLiteral("TNS:could not resolve the connect identifier specified"));
    sqlite3_extended_result_codes(db, 1);
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::exec(const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw DatabaseError(QStringLiteral("ORA-00600"), QStringLiteral("internal error in the substitute server: %1").arg(text));
    }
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
