#include "AtomicFileWriter.h"

#include "InOutError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A hidden name beside the target, so that a half-written file is never taken for the real one.
QString temporaryName(const QFileInfo& target)
{
    return target.dir().filePath(QStringLiteral(".%1.%2.part")
                                     .arg(target.fileName())
                                     .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& target, Access access)
    : m_target(target)
    , m_file(std::make_unique<QFile>())
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = temporaryName(info);
        m_file->setFileName(m_temporary);
#if defined(Q_OS_WIN)
        Q_UNUSED(access);
        if (m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!QFileInfo::exists(m_temporary))
            fail(m_file->errorString());
#else
        // The mode is the file's from its creation: a secret is never readable by others, not even
        // for the moment between creating and narrowing it.
        const int fd = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              access == Access::OwnerOnly ? 0600 : 0666);
        if (fd >= 0) {
            if (!m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                fail(m_file->errorString());
            }
            break;
        }
        if (errno != EEXIST)
            fail(qt_error_string(errno));
#endif
    }
    if (!m_file->isOpen())
        fail(QStringLiteral("no free temporary name"));
    // A replaced file keeps who may read it.
    if (access == Access::Default && info.exists())
        m_file->setPermissions(info.permissions());
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_committed)
        return;
    m_file->close();
    QFile::remove(m_temporary);
}

QIODevice* AtomicFileWriter::device()
{
    return m_file.get();
}

void AtomicFileWriter::write(const QByteArray& bytes)
{
    if (m_file->write(bytes) != bytes.size())
        fail(m_file->errorString());
}

void AtomicFileWriter::fail(const QString& reason) const
{
    throw InOutError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_target), reason));
}

void AtomicFileWriter::finish()
{
    if (m_finished)
        return;
    // A write that failed (a full disk, a size limit) leaves its error on the file even when the
    // writer, such as the PDF engine, did not look at the result.
    if (!m_file->flush() || m_file->error() != QFileDevice::NoError)
        fail(m_file->errorString());
#if defined(Q_OS_WIN)
    const int fd = m_file->handle();
    const bool synced = fd < 0 || FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
#else
    const bool synced = ::fsync(m_file->handle()) == 0;
#endif
    if (!synced)
        fail(qt_error_string());
    m_file->close();
    if (m_file->error() != QFileDevice::NoError)
        fail(m_file->errorString());
    m_finished = true;
}

void AtomicFileWriter::commit()
{
    finish();
#if defined(Q_OS_WIN)
    const bool renamed = MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(m_temporary).utf16()),
                                     reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(m_target).utf16()),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    const bool renamed = ::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) == 0;
#endif
    if (!renamed)
        fail(qt_error_string());
    m_committed = true;
}
