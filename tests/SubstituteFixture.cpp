#include "SubstituteFixture.h"

#include "DatabaseError.h"
#include "OracleFormat.h"
#include "SubstituteDatabase.h"
#include "SubstituteServer.h"

#include <QDateTime>
#include <QFile>

const QString SubstituteFixture::User = QStringLiteral("TESTE");
const QString SubstituteFixture::Password = QStringLiteral("s3nh@=x");
const QString SubstituteFixture::RolePassword = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012");

SubstituteFixture::SubstituteFixture()
    : m_path(m_dir.filePath(QStringLiteral("fixture.db")))
{
    SubstituteServer::registerDriver();
    m_db = std::make_unique<SubstituteDatabase>(SubstituteDatabase::create(m_path, RolePassword));
    m_db->addLogin(User, Password);
    m_db->grantCompany(User, 1);
    m_db->grantCompany(User, 2);
    m_settings = m_dir.filePath(QStringLiteral("preembarque.conf"));
    QFile settings(m_settings);
    if (!settings.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(m_settings));
    settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    settings.write("driver = substitute\nrole_password = " + RolePassword.toLatin1() + "\n");
}

QByteArray SubstituteFixture::connectText(const QString& defaultCompany) const
{
    return QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=%4\r\n")
        .arg(m_path, User, Password, defaultCompany)
        .toLocal8Bit();
}

SubstituteFixture::~SubstituteFixture() = default;

std::unique_ptr<Connection> SubstituteFixture::connection() const
{
    auto c = std::make_unique<Connection>();
    c->setDriverName(QLatin1String(SubstituteServer::DriverName));
    c->setParam(Connection::DatabaseParam, m_path);
    c->setParam(Connection::UserNameParam, User);
    c->setParam(Connection::PasswordParam, Password);
    return c;
}

std::unique_ptr<Connection> SubstituteFixture::session() const
{
    auto c = connection();
    c->execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + RolePassword, {});
    return c;
}

std::unique_ptr<Connection> SubstituteFixture::sessionTakingTheRole() const
{
    auto c = connection();
    c->setAfterConnect([](Connection& logon) { logon.execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + RolePassword, {}); });
    c->open();
    return c;
}

QString SubstituteFixture::render(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("~");
    if (value.userType() == QMetaType::QDateTime)
        return OracleFormat::toStorage(value.toDateTime());
    if (value.userType() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QString SubstituteFixture::rows(Connection& connection, const QString& sql, const BindList& binds)
{
    std::unique_ptr<DriverCursor> cursor = connection.execute(sql, binds);
    if (!cursor)
        return QStringLiteral("<no result set>");
    QStringList lines;
    std::vector<QVariant> row;
    while (cursor->fetch(row)) {
        QStringList fields;
        for (const QVariant& v : row)
            fields << render(v);
        lines << fields.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char(';'));
}

void SubstituteFixture::makeMaterialsEndless()
{
    m_db->exec(QStringLiteral(R"SQL(
ALTER TABLE "tarvo_mat.material" RENAME TO "material_dados";
CREATE VIEW "tarvo_mat.material" AS
  SELECT * FROM "material_dados"
   WHERE (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r) > 0;
)SQL"));
}

void SubstituteFixture::makeMaterialsPlain()
{
    m_db->exec(QStringLiteral(R"SQL(
DROP VIEW "tarvo_mat.material";
ALTER TABLE "material_dados" RENAME TO "tarvo_mat.material";
)SQL"));
}
