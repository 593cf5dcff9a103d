// The substitute server under faults of its database file: changed while a statement reads it,
// locked by another writer, left with the journal of a writer that was killed.

#include "DatabaseError.h"
#include "Emulation.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

const int Boxes = 20000;

// A fixture whose box table spans a few hundred pages, so that a scan reads the file as it goes.
std::unique_ptr<SubstituteFixture> largeFixture(double weight)
{
    auto fixture = std::make_unique<SubstituteFixture>();
    // Each box on an item of one order of company 1, which the fixture's login may work with.
    fixture->db().exec(QStringLiteral("INSERT INTO \"tarvo_ven.pedido\" VALUES (1, 1, '2024-03-01 00:00:00');"
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO \"tarvo_ven.item_pedido\" SELECT i, 1, NULL, NULL FROM n;"
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO \"tarvo_ven.item_pedido_lote\" SELECT i, i, 1, '2024-03-01 00:00:00', %2 FROM n")
                           .arg(Boxes)
                           .arg(weight));
    return fixture;
}

QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DatabaseError& e) {
        return e.text();
    }
    return QString();
}

QString totalWeight(const SubstituteFixture& fixture)
{
    auto c = fixture.session();
    return SubstituteFixture::rows(*c, QStringLiteral("select count(*), sum(peso) from tarvo_ven.item_pedido_lote"));
}

// Another program writing the database file: the sqlite3 shell, fed a script on its input.
class Writer
{
public:
    Writer(const QString& path, const QString& script)
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            qFatal("the sqlite3 shell is missing (scripts/install-deps.sh installs it)");
        m_process.start(shell, {path});
        if (!m_process.waitForStarted())
            qFatal("cannot start sqlite3");
        m_process.write((script + QStringLiteral("\nSELECT 'ready';\n")).toUtf8());
        while (!m_process.readAllStandardOutput().contains("ready")) {
            if (!m_process.waitForReadyRead(10000))
                qFatal("sqlite3 did not run the script: %s", m_process.readAllStandardError().constData());
        }
    }
    ~Writer() { end(); }

    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            kill();
    }

private:
    QProcess m_process;
};

} // namespace

class SubstituteFaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFileChangedDuringAReadFailsWithAnError_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("cut to half") << "cut to half";
        QTest::newRow("cut to nothing") << "cut to nothing";
        QTest::newRow("copied over by another database") << "copied over";
        // Past the pages SQLite knows: only the file's size and time tell.
        QTest::newRow("grown at its end") << "grown";
    }

    // Reading a mapped file that shrinks kills the process with SIGBUS; read, it fails cleanly,
    // and the rows never end as if they were all there.
    void aFileChangedDuringAReadFailsWithAnError()
    {
        QFETCH(QString, change);
        auto fixture = largeFixture(10.5);
        const auto other = largeFixture(99);
        QFile file(fixture->path());
        const qint64 size = file.size();
        auto c = fixture->session();
        std::unique_ptr<DriverCursor> cursor =
            c->execute(QStringLiteral("select id_item_pedido_lote, peso from tarvo_ven.item_pedido_lote"), {});
        std::vector<QVariant> row;
        QVERIFY(cursor->fetch(row));

        if (change == QLatin1String("copied over")) {
            QFile source(other->path());
            QVERIFY(source.open(QIODevice::ReadOnly));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate)); // as cp writes it: same file, new bytes
            QVERIFY(file.write(source.readAll()) > 0);
            file.close();
        } else {
            const qint64 sizes[] = {size / 2, 0, size + 65536};
            QVERIFY(file.resize(sizes[change == QLatin1String("cut to half") ? 0 : change == QLatin1String("grown") ? 2 : 1]));
        }

        int rows = 1;
        const QString error = errorOf([&] {
            while (cursor->fetch(row))
                ++rows;
        });
        QVERIFY2(error.startsWith(QLatin1String("ORA-01578: ORACLE data block corrupted")),
                 qPrintable(QStringLiteral("%1 rows, error \"%2\"").arg(rows).arg(error)));
    }

    void anotherWritersLockAndJournal_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("killWriter");
        QTest::addColumn<bool>("connectFirst");
        QTest::addColumn<QString>("error");
        const QString busy = QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired "
                                            "(the database file is locked by another program)");
        QTest::newRow("exclusive lock at connect") << "BEGIN EXCLUSIVE;" << false << false << busy;
        QTest::newRow("exclusive lock on a connected session's statement") << "BEGIN EXCLUSIVE;" << false << true << busy;
        // Its changes spill into the file before commit: only the journal can undo them.
        QTest::newRow("hot journal of a killed writer")
            << "PRAGMA cache_size = 2; BEGIN; UPDATE \"tarvo_ven.item_pedido_lote\" SET peso = peso + 1;" << true << false
            << QString();
    }

    void anotherWritersLockAndJournal()
    {
        QFETCH(QString, script);
        QFETCH(bool, killWriter);
        QFETCH(bool, connectFirst);
        QFETCH(QString, error);
        if (const QByteArray why = Emulation::whyCannotStart("the sqlite3 shell"); !why.isEmpty())
            QSKIP(why.constData());
        auto fixture = largeFixture(10.5);
        const QString before = totalWeight(*fixture);
        std::unique_ptr<Connection> connected = connectFirst ? fixture->session() : nullptr;
        {
            Writer writer(fixture->path(), script);
            if (killWriter) {
                writer.kill();
                QVERIFY(QFile::exists(fixture->path() + QStringLiteral("-journal")));
            }
            const QString query = QStringLiteral("select count(*) from tarvo_ven.item_pedido_lote");
            QCOMPARE(errorOf([&] { SubstituteFixture::rows(connected ? *connected : *fixture->session(), query); }), error);
        }
        // Once the writer is gone the module connects again and reads the last committed rows.
        QCOMPARE(totalWeight(*fixture), before);
        QVERIFY(!QFile::exists(fixture->path() + QStringLiteral("-journal")));
    }
};

QTEST_GUILESS_MAIN(SubstituteFaultsTest)
#include "tst_substitute_faults.moc"
