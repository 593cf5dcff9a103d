#pragma once

class QSqlDatabase;

// libpq's cancel request for one QPSQL connection: made in the connection's own thread once it is
// open, sent from any other thread while a statement runs there (PQcancel is made for that). As
// with the socket, libpq's functions are taken from the library the driver already loaded.
class LibpqCancel
{
public:
    // Nothing to send when the connection is no QPSQL one or no libpq is loaded.
    explicit LibpqCancel(const QSqlDatabase& db);
    ~LibpqCancel();
    LibpqCancel(const LibpqCancel&) = delete;
    LibpqCancel& operator=(const LibpqCancel&) = delete;

    // Asks the server to stop the statement running on the connection; false when the request
    // could not be sent. A statement stopped fails in its own thread with SQLSTATE 57014.
    bool send() const;

private:
    void* m_cancel = nullptr; // PGcancel*
    int (*m_send)(void*, char*, int) = nullptr;
    void (*m_free)(void*) = nullptr;
};
