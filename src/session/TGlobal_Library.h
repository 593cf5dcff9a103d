#pragma once

#include "TypeMapping.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>

class Connection;

// The session data module: a container of shared, non-visual components that is never shown.
// It owns the main connection every query of the module runs on, and sets up each new database
// session (database role, language settings, company in force).
class TGlobal_Library : public QObject
{
    Q_OBJECT

public:
    explicit TGlobal_Library(QObject* owner = nullptr);
    ~TGlobal_Library() override;

    // The main connection: Oracle, no login prompt, credentials only from the host.
    Connection* DBXConnection;
    // A second connection, closed; nothing in the module opens it.
    Connection* SQLconectionThreads;

    // The main connection's type mapping: fractions to double, whole numbers of up to 2, 4 and 8
    // digits to 8-, 16- and 32-bit integers, date-times to time stamps.
    static TypeMapping dataTypeMapping();

    // Fixes the company in force for the current database session.
    void SetEmpresa(double codigo_empresa);
    // Appends a line to the daily log in "LogPDV" beside the host's executable.
    void SaveLog(const QString& msg, const QString& Nome);

    // Bound to the creation and the connections' events.
    void FormCreate(QObject* Sender);
    void DBXConnectionAfterConnect(QObject* Sender);
    void SQLconectionThreadsBeforeConnect(QObject* Sender);
};

// The single instance, created at load and freed by LibExit.
extern TGlobal_Library* Global_Library;

// The company in force for the session on the server.
QVariant GetEmpresaPadrao();
// The server's current date and time, to the second.
QDateTime GetDataHoraServidor();
