/*
 * Fills a target folder in two stages, so that its files appear there only once they are finished.
 * The constructor clears leftovers, insists on an empty folder, creates it if needed, then makes
 * and locks a staging folder inside it. Callers make files under stagingPath(), directly or
 * through writeSecret(), and pass the same names to commit(), which renames each to its
 * finalPath().
 */
#include "DemoFolder.h"

#include "AtomicFileWriter.h"
#include "StagingLock.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// The private folders' names: QTemporaryDir's template, and its pattern for a name filter.
const char* const StagingTemplate = ".demo-XXXXXX";
const char* const StagingPattern = ".demo-??????";

} // namespace

DemoFolder::DemoFolder(const QString& directory)
    : m_dir(directory)
{
    if (m_dir.exists())
        removeAbandonedStaging();
    // Hidden and system entries count too, so a single dot file makes the folder non-empty. The
    // sweep has to come first: staging names begin with a dot and would be found here.
    if (m_dir.exists() && !m_dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        throw std::runtime_error(QStringLiteral("The folder %1 already holds files; choose an empty or new folder.")
                                     .arg(QDir::toNativeSeparators(m_dir.absolutePath()))
                                     .toStdString());
    if (!m_dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1.").arg(m_dir.absolutePath()).toStdString());
    // Staging sits inside the target so that commit() can move files within one folder tree.
    m_staging = std::make_unique<QTemporaryDir>(m_dir.absoluteFilePath(QLatin1String(StagingTemplate)));
    if (!m_staging->isValid())
        throw std::runtime_error(QStringLiteral("Cannot write in the folder %1: %2")
                                     .arg(QDir::toNativeSeparators(m_dir.absolutePath()), m_staging->errorString())
                                     .toStdString());
    m_lock = StagingLock::of(m_staging->path());
    // With a timeout of zero a lock held elsewhere fails at once.
    if (!m_lock->tryLock(0))
        throw std::runtime_error(QStringLiteral("Cannot write in the folder %1: another run took it.")
                                     .arg(QDir::toNativeSeparators(m_dir.absolutePath()))
                                     .toStdString());
}

// Defaulted here because unique_ptr needs the complete QTemporaryDir and QLockFile, which the
// header only declares.
DemoFolder::~DemoFolder() = default;

void DemoFolder::removeAbandonedStaging()
{
    // The folder of a run that is gone is this program's own leftover.
    StagingLock::sweep(m_dir.absolutePath(), QLatin1String(StagingPattern));
}

QString DemoFolder::finalPath(const QString& name) const
{
    return m_dir.absoluteFilePath(name);
}

QString DemoFolder::stagingPath(const QString& name) const
{
    return m_staging->filePath(name);
}

void DemoFolder::writeSecret(const QString& name, const QByteArray& content)
{
    AtomicFileWriter file(stagingPath(name), AtomicFileWriter::Access::OwnerOnly);
    file.write(content);
    file.commit();
}

void DemoFolder::commit(const QStringList& names)
{
    for (const QString& name : names) {
        // QFile::rename does not replace an existing file, so a name that turned up since the
        // constructor's check makes this throw.
        if (!QFile::rename(stagingPath(name), finalPath(name)))
            throw std::runtime_error(QStringLiteral("Cannot move %1 into place.").arg(QDir::toNativeSeparators(finalPath(name))).toStdString());
    }
}
