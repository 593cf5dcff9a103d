#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;
class QTemporaryDir;

// The folder a demo is written into, empty or new. The files are made in a private folder inside
// it (its owner's only) and moved to their places only when all of them are complete, so that a
// failed or killed run leaves no half-written database and no connection text without one. A
// run that was killed leaves its private folder behind: the next run removes it (a lock file in
// it tells a folder whose run is gone from one still being written) before it looks whether the
// folder is empty.
class DemoFolder
{
public:
    // Throws std::runtime_error when the folder already holds files or cannot be made.
    explicit DemoFolder(const QString& directory);
    ~DemoFolder();
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;

    // Where a file ends up, and where it is made until then.
    QString finalPath(const QString& name) const;
    QString stagingPath(const QString& name) const;
    // A file of secrets, readable by its owner only from its first byte.
    void writeSecret(const QString& name, const QByteArray& content);
    // Moves the made files to their places, in this order.
    void commit(const QStringList& names);

private:
    void removeAbandonedStaging();

    QDir m_dir;
    std::unique_ptr<QTemporaryDir> m_staging;
    std::unique_ptr<QLockFile> m_lock; // released before the private folder goes

};
