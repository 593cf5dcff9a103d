#include "DeploymentSettings.h"

#include "ModuleLocation.h"
#include "SettingsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

DeploymentSettings DeploymentSettings::load()
{
    const QByteArray named = qgetenv(EnvironmentVariable);
    if (!named.isEmpty())
        return fromFile(QFile::decodeName(named));
    const QString beside = QDir(ModuleLocation::directory()).filePath(QLatin1String(FileName));
    if (!QFileInfo::exists(beside)) {
        DeploymentSettings defaults;
        defaults.m_searched = beside;
        return defaults;
    }
    return fromFile(beside);
}

DeploymentSettings DeploymentSettings::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        throw SettingsError(QStringLiteral("The settings file %1 does not exist.").arg(path));
#if defined(Q_OS_UNIX)
    // Like SSH and libpq, refuse a secret that other accounts can read.
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::ReadOther
        | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (file.permissions() & open)
        throw SettingsError(QStringLiteral("The settings file %1 can be read or written by other users; "
                                           "restrict it to its owner (chmod 600 %1).")
                                .arg(path));
#endif
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("The settings file %1 cannot be read: %2").arg(path, file.errorString()));
    return parse(file.readAll(), path);
}

DeploymentSettings DeploymentSettings::parse(const QByteArray& text, const QString& source)
{
    DeploymentSettings settings;
    settings.m_source = source;
    int lineNumber = 0;
    QTextStream in(text);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        // Any line may hold the role password, mistyped or commented: errors name the line by its
        // number and never quote it.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            throw SettingsError(QStringLiteral("Line %1 of the settings file %2 is not of the form name = value.")
                                    .arg(lineNumber)
                                    .arg(source));
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == QLatin1String("driver"))
            settings.m_driver = value;
        else if (name == QLatin1String("odbc_driver"))
            settings.m_odbcDriver = value;
        else if (name == QLatin1String("role_password"))
            settings.m_rolePassword = value;
        else if (name == QLatin1String("connect_timeout"))
            settings.m_connectTimeout = seconds(value, lineNumber, source);
        else if (name == QLatin1String("statement_timeout"))
            settings.m_statementTimeout = seconds(value, lineNumber, source);
        else
            throw SettingsError(QStringLiteral("Line %1 of the settings file %2 names no known setting (the settings are "
                                               "driver, odbc_driver, role_password, connect_timeout and statement_timeout).")
                                    .arg(lineNumber)
                                    .arg(source));
    }
    if (settings.m_driver.isEmpty())
        throw SettingsError(QStringLiteral("The setting driver in %1 is empty.").arg(source));
    return settings;
}

int DeploymentSettings::seconds(const QString& value, int lineNumber, const QString& source)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 1 || n > 86400)
        throw SettingsError(QStringLiteral("Line %1 of the settings file %2: a timeout is a whole number of seconds from 1 to 86400.")
                                .arg(lineNumber)
                                .arg(source));
    return n;
}

void DeploymentSettings::checkDriver(const QStringList& known) const
{
    if (!known.contains(m_driver, Qt::CaseInsensitive))
        throw SettingsError(QStringLiteral("The setting driver in %1 names no known database driver (known: %2).")
                                .arg(origin(), known.join(QStringLiteral(", "))));
}

bool DeploymentSettings::isValidRolePassword(const QString& password)
{
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]{29}$"));
    return form.match(password).hasMatch();
}

QString DeploymentSettings::rolePassword() const
{
    const QString where = origin();
    if (m_rolePassword.isEmpty())
        throw SettingsError(QStringLiteral("The setting role_password is missing from %1.").arg(where));
    if (!isValidRolePassword(m_rolePassword))
        throw SettingsError(QStringLiteral("The setting role_password in %1 is not of the required form "
                                           "(29 upper-case letters and digits).")
                                .arg(where));
    return m_rolePassword;
}

QString DeploymentSettings::origin() const
{
    if (!m_source.isEmpty())
        return m_source;
    if (!m_searched.isEmpty())
        return QStringLiteral("the deployment settings: no settings file was found (%1 is not set and there is no %2)")
            .arg(QLatin1String(EnvironmentVariable), QDir::toNativeSeparators(m_searched));
    return QStringLiteral("the deployment settings");
}
