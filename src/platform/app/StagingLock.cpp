#include "StagingLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QThread>

namespace {

// How long a lock file may name no owner before it counts as abandoned. A live run writes its
// name into the file straight after creating it; a run killed between the two leaves a file
// that names no one, which QLockFile would otherwise keep as held for ever.
constexpr int NamelessLockGraceMs = 1000;

// Takes the lock of a run that is gone: one whose owner is no longer running (QLockFile's own
// test), or one that has named no owner for the grace time.
bool takeAbandoned(QLockFile& lock)
{
    const QDeadlineTimer grace(NamelessLockGraceMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        qint64 pid = 0;
        QString host, application;
        if (lock.getLockInfo(&pid, &host, &application))
            return false;
        if (grace.hasExpired()) {
            lock.removeStaleLockFile();
            return lock.tryLock(0);
        }
        QThread::msleep(50);
    }
}

} // namespace

std::unique_ptr<QLockFile> StagingLock::of(const QString& staging)
{
    auto lock = std::make_unique<QLockFile>(QDir(staging).filePath(QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    return lock;
}

void StagingLock::sweep(const QString& folder, const QString& pattern, const std::function<void(const QString&)>& recover)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString staging = dir.filePath(name);
        const std::unique_ptr<QLockFile> lock = of(staging);
        // A run still writing holds its lock: its folder is its own.
        if (!takeAbandoned(*lock))
            continue;
        if (recover)
            recover(staging);
        lock->unlock();
        QDir(staging).removeRecursively();
    }
}
