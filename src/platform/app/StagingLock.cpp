#include "StagingLock.h"

#include <QDir>
#include <QLockFile>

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
        if (!lock->tryLock(0))
            continue;
        if (recover)
            recover(staging);
        lock->unlock();
        QDir(staging).removeRecursively();
    }
}
