#pragma once

#include "DriverCursor.h"
#include "DriverSession.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

class BackgroundRun;
class Connection;

// A search's rows read by a run's thread on the run's own connection and handed to the window's
// thread as a cursor, a packet at a time: the thread reads the first packet and hands it over,
// then reads the next one only once the cursor has given every row it holds and is asked for
// another, as a row set's packets ask for them. The server is read no further than the rows the
// person scrolls to; the cursor going ends the reading and the run's connection.
class PacketFeed : public DriverCursor
{
public:
    // What the reading thread and the cursor share, under its mutex.
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<ServerColumn> columns; // set before the first packet is handed over
        std::deque<std::vector<QVariant>> rows; // read and not yet fetched
        int asked = 0;      // rows the cursor wants read
        bool ended = false; // no row will come any more
        bool gone = false;  // the cursor wants no row any more
        std::exception_ptr error; // a read that failed after the first packet
    };

    // In the run's thread: runs the statement and reads `packet` rows at a time (every row for
    // 0 or less), handing the first packet over through the run and waiting for the cursor to
    // ask for each later one. Stops once the run is cancelled or the cursor is gone. What fails
    // before the first packet is handed over is thrown (the run fails); later, the cursor's
    // next fetch throws it.
    static void read(Connection& connection, BackgroundRun& run, const QString& sql, const BindList& binds, int packet,
                     Shared& shared);
    // The cursor wants no more rows: a reading thread waiting for its next request returns.
    static void release(Shared& shared);

    // Over the rows handed over, with the run that reads them; owns both.
    PacketFeed(std::shared_ptr<Shared> shared, std::unique_ptr<BackgroundRun> run, int packet);
    // Ends the reading, and waits for the run's thread.
    ~PacketFeed() override;
    PacketFeed(const PacketFeed&) = delete;
    PacketFeed& operator=(const PacketFeed&) = delete;

    const std::vector<ServerColumn>& columns() const override { return m_shared->columns; }
    // A row held, or else the next packet asked for and waited for, as a live cursor's fetch
    // waits for the server.
    bool fetch(std::vector<QVariant>& row) override;

private:
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<BackgroundRun> m_run;
    int m_packet;
};
