#pragma once

#include "DriverSession.h"

#include <QObject>
#include <memory>

class BackgroundRun;
class Connection;
class DriverCursor;

// A search's statement run on the server away from the window's thread: on a connection of its
// own made like the dialog's, while the caller waits in an event loop of its own, so that the
// dialog paints, takes keys and can stop the statement on the server meanwhile. The search ends
// with its first packet of rows; the cursor handed back reads the later ones on that connection
// as they are asked for (PacketFeed).
class ServerSearch : public QObject
{
    Q_OBJECT

public:
    explicit ServerSearch(QObject* parent = nullptr);
    ~ServerSearch() override;

    bool isRunning() const { return m_run != nullptr; }
    // Runs the statement and returns its rows, read `packet` at a time (all at once for 0 or
    // less) once the first packet is in, or null when it was cancelled (or the application quit
    // its event loops meanwhile). The server's error is thrown here, in the caller's thread. One
    // search at a time: a second one while one runs is a logic error.
    std::unique_ptr<DriverCursor> run(const Connection& like, const QString& sql, const BindList& binds, int packet);
    // Stops the search that runs: its statement on the server, and no rows come back.
    void cancel();

Q_SIGNALS:
    // What the search is doing, first once the statement is on its way to the server.
    void progressed(const QString& text);

private:
    BackgroundRun* m_run = nullptr;
};
