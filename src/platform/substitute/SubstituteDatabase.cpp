#include "SubstituteDatabase.h"

#include "DatabaseError.h"
#include "PasswordHash.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include <QFileInfo>

namespace {

const char* const schema = R"SQL(
CREATE TABLE "tarvo_fis.empresa" (
  codigo_empresa NUMBER(4) NOT NULL PRIMARY KEY,
  razao_social VARCHAR2(40),
  cidade VARCHAR2(30),
  uf VARCHAR2(2),
  sif NUMBER(6));
CREATE TABLE "tarvo_ven.pedido" (
  sequencial_pedido NUMBER NOT NULL PRIMARY KEY,
  codigo_empresa NUMBER(4) NOT NULL,
  data_faturamento DATE);
CREATE INDEX "pedido_empresa_data" ON "tarvo_ven.pedido" (codigo_empresa, data_faturamento);
CREATE TABLE "tarvo_ven.item_pedido" (
  sequencial_item_pedido NUMBER NOT NULL PRIMARY KEY,
  sequencial_pedido NUMBER NOT NULL,
  id_ordem_venda NUMBER,
  id_destino_abate NUMBER);
CREATE INDEX "item_pedido_pedido" ON "tarvo_ven.item_pedido" (sequencial_pedido);
CREATE TABLE "tarvo_ven.item_pedido_lote" (
  id_item_pedido_lote NUMBER NOT NULL PRIMARY KEY,
  sequencial_item_pedido NUMBER NOT NULL,
  sequencial_produto NUMBER NOT NULL,
  data_producao DATE,
  peso NUMBER(12,3));
CREATE INDEX "item_pedido_lote_item" ON "tarvo_ven.item_pedido_lote" (sequencial_item_pedido, sequencial_produto);
CREATE TABLE "tarvo_ven.produto" (
  sequencial_produto NUMBER NOT NULL PRIMARY KEY,
  codigo_material NUMBER,
  descricao VARCHAR2(60),
  especie_volume VARCHAR2(10),
  tipo_classificacao VARCHAR2(3));
CREATE TABLE "tarvo_mat.material" (
  codigo_material NUMBER NOT NULL PRIMARY KEY);
CREATE TABLE "tarvo_ven.ordem_venda" (
  id_ordem_venda NUMBER NOT NULL PRIMARY KEY,
  id_destino_abate NUMBER);
CREATE TABLE "tarvo_pcp.lote_entrada" (
  id_item_pedido_lote NUMBER NOT NULL UNIQUE,
  id_item_tabela_pcp NUMBER,
  data_impressa DATE,
  producao NUMBER(1),
  codigo_sif NUMBER(6),
  data_abate DATE,
  data_producao DATE);
CREATE TABLE "tarvo_pcp.item_tabela_pcp" (
  id_item_tabela_pcp NUMBER NOT NULL PRIMARY KEY,
  codigo_empresa NUMBER(4),
  rastreabilidade VARCHAR2(30),
  data_etiqueta DATE);
CREATE TABLE "tarvo_pec.destino_abate" (
  id_destino_abate NUMBER NOT NULL PRIMARY KEY,
  descricao VARCHAR2(80),
  sigla VARCHAR2(10));
CREATE TABLE substitute_login (username TEXT NOT NULL PRIMARY KEY, password_hash TEXT NOT NULL);
CREATE TABLE substitute_role (role TEXT NOT NULL PRIMARY KEY, password_hash TEXT NOT NULL);
CREATE TABLE substitute_right (username TEXT NOT NULL, codigo_empresa INTEGER NOT NULL,
  PRIMARY KEY (username, codigo_empresa));
CREATE TABLE substitute_setting (name TEXT NOT NULL PRIMARY KEY, value TEXT);
)SQL";

} // namespace

SubstituteDatabase::SubstituteDatabase(std::unique_ptr<SqliteDatabase> db)
    : m_db(std::move(db))
{
}

SubstituteDatabase::SubstituteDatabase(const QString& path)
    : m_db(std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::ReadWrite))
{
}

SubstituteDatabase::~SubstituteDatabase() = default;
SubstituteDatabase::SubstituteDatabase(SubstituteDatabase&&) noexcept = default;

SubstituteDatabase SubstituteDatabase::create(const QString& path, const QString& rolePassword)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(QString(), QStringLiteral("The database file %1 exists already.").arg(path));
    SubstituteDatabase db(std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::Create));
    db.exec(QStringLiteral("BEGIN"));
    db.exec(QString::fromLatin1(schema));
    db.exec(QStringLiteral("COMMIT"));
    db.setRolePassword(rolePassword);
    return db;
}

QStringList SubstituteDatabase::tableNames()
{
    return {QStringLiteral("tarvo_fis.empresa"),       QStringLiteral("tarvo_ven.pedido"),
            QStringLiteral("tarvo_ven.item_pedido"),   QStringLiteral("tarvo_ven.item_pedido_lote"),
            QStringLiteral("tarvo_ven.produto"),       QStringLiteral("tarvo_mat.material"),
            QStringLiteral("tarvo_ven.ordem_venda"),   QStringLiteral("tarvo_pcp.lote_entrada"),
            QStringLiteral("tarvo_pcp.item_tabela_pcp"), QStringLiteral("tarvo_pec.destino_abate")};
}

void SubstituteDatabase::exec(const QString& sql)
{
    m_db->exec(sql);
}

void SubstituteDatabase::addLogin(const QString& user, const QString& password)
{
    auto st = m_db->prepare(QStringLiteral("INSERT OR REPLACE INTO substitute_login VALUES (?1, ?2)"));
    st->bind(1, user.toUpper());
    st->bind(2, PasswordHash::make(password));
    st->step();
}

void SubstituteDatabase::grantCompany(const QString& user, int company)
{
    auto st = m_db->prepare(QStringLiteral("INSERT OR IGNORE INTO substitute_right VALUES (?1, ?2)"));
    st->bind(1, user.toUpper());
    st->bind(2, company);
    st->step();
}

void SubstituteDatabase::setRolePassword(const QString& password)
{
    auto st = m_db->prepare(QStringLiteral("INSERT OR REPLACE INTO substitute_role VALUES (?1, ?2)"));
    st->bind(1, QString::fromLatin1(RoleName));
    st->bind(2, PasswordHash::make(password));
    st->step();
}

void SubstituteDatabase::setClockOffset(qint64 seconds)
{
    auto st = m_db->prepare(QStringLiteral("INSERT OR REPLACE INTO substitute_setting VALUES ('clock_offset_seconds', ?1)"));
    st->bind(1, seconds);
    st->step();
}
