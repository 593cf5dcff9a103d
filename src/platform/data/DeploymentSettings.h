#pragma once

#include <QString>
#include <QStringList>

// The module's deployment settings: which driver serves the database connection and the
// password of the database role. They come from the file named by the environment variable
// PREEMBARQUE_CONFIG or, without it, from "preembarque.conf" beside the library.
//
// File format: one "name = value" per line; blank lines and lines starting with "#" or ";"
// are skipped. Settings:
//   driver             substitute (default) | QOCI | QODBC | QPSQL
//   odbc_driver        the ODBC driver name Oracle's client installed, for QODBC
//   role_password      the password of the database role (29 upper-case letters and digits)
//   connect_timeout    seconds a network server may take to accept the login (default 10)
//   statement_timeout  seconds a statement may run or wait for a lock before the server
//                      cancels it (default 300: a busy day's report takes seconds)
// A network server that does not answer within either and a few seconds more (it stopped, or
// its machine or the network is gone) finds the session ended by the client itself.
//
// The role password is a secret: it is never part of an error text, and a file holding it
// must not be readable by other users.
class DeploymentSettings
{
public:
    static constexpr const char* EnvironmentVariable = "PREEMBARQUE_CONFIG";
    static constexpr const char* FileName = "preembarque.conf";

    // Reads the settings in force. A missing file beside the library gives the defaults; a file
    // named by the environment that cannot be read, or any malformed file, throws SettingsError.
    static DeploymentSettings load();
    static DeploymentSettings fromFile(const QString& path);
    // The settings a file's text holds; source names the file in errors.
    static DeploymentSettings parse(const QByteArray& text, const QString& source);

    QString sourceFile() const { return m_source; }
    QString driver() const { return m_driver; }
    // Throws SettingsError (naming the setting, the file and the known drivers, never the value:
    // a mistyped line may hold the role password) when the driver is none of `known`.
    void checkDriver(const QStringList& known) const;
    QString odbcDriver() const { return m_odbcDriver; }
    int connectTimeoutSeconds() const { return m_connectTimeout; }
    int statementTimeoutSeconds() const { return m_statementTimeout; }
    bool hasRolePassword() const { return !m_rolePassword.isEmpty(); }
    // Throws SettingsError (naming the setting and the file, never the value) when the password
    // is missing or not of its documented form.
    QString rolePassword() const;

    static bool isValidRolePassword(const QString& password);

private:
    // The text naming where the settings came from, for messages about a missing setting.
    QString origin() const;
    static int seconds(const QString& value, int lineNumber, const QString& source);

    QString m_source;
    QString m_searched; // the file looked for beside the library when none was found
    QString m_driver = QStringLiteral("substitute");
    QString m_odbcDriver;
    QString m_rolePassword;
    int m_connectTimeout = 10;
    int m_statementTimeout = 300;
};
