#pragma once

#include "Connection.h"
#include "DriverCursor.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class SubstituteDatabase;

// A small substitute server database in a temporary folder, with one login (TESTE / "s3nh@=x")
// that may work with companies 1 and 2, and the role password below. Tests load their own rows
// in SQLite dialect through db().
class SubstituteFixture
{
public:
    static const QString User;
    static const QString Password;
    static const QString RolePassword;

    SubstituteFixture();
    ~SubstituteFixture();

    QString path() const { return m_path; }
    // A deployment settings file (owner only) naming the substitute and the role password.
    QString settingsFile() const { return m_settings; }
    // The connection parameter text a host would hand over for this fixture.
    QByteArray connectText(const QString& defaultCompany = QStringLiteral("1")) const;
    SubstituteDatabase& db() { return *m_db; }
    // The materials the report's statement joins, made a view that never ends counting: any
    // statement that reads them runs until it is cancelled. And put back as they were.
    void makeMaterialsEndless();
    void makeMaterialsPlain();

    // A connection to the fixture as TESTE, not yet connected.
    std::unique_ptr<Connection> connection() const;
    // Connected, with the role set.
    std::unique_ptr<Connection> session() const;
    // A session whose every logon takes the role, as the module's own connection's does: the
    // connection a search makes for itself from its settings has the rights too.
    std::unique_ptr<Connection> sessionTakingTheRole() const;

    // Runs a query and renders its rows: fields joined by "|", rows by ";", null as "~".
    static QString rows(Connection& connection, const QString& sql, const BindList& binds = {});
    static QString render(const QVariant& value);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_settings;
    std::unique_ptr<SubstituteDatabase> m_db;
};
