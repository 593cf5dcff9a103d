#include "AtomicFileWriter.h"

#include "InOutError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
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

// The file at the end of a chain of symbolic links (the path itself when it is none), found as
// QSaveFile finds it, so that a file of secrets replaces the same file an ordinary one would.
QString linkedFile(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

#if defined(Q_OS_UNIX)
// One write that a pipe without reader answers with EPIPE, and a file size limit with EFBIG,
// instead of ending the process: the module runs inside a host whose signal handling is not the
// module's to change, so SIGPIPE and SIGXFSZ are held for this thread during the call, and taken
// back if this write raised them.
ssize_t quietWrite(int fd, const char* data, size_t size)
{
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGPIPE);
    sigaddset(&held, SIGXFSZ);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    sigset_t pending;
    sigpending(&pending);
    const bool pipeWasPending = sigismember(&pending, SIGPIPE) == 1;
    const bool sizeWasPending = sigismember(&pending, SIGXFSZ) == 1;
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && ((error == EPIPE && !pipeWasPending) || (error == EFBIG && !sizeWasPending))) {
        sigset_t raised;
        sigemptyset(&raised);
        sigaddset(&raised, error == EPIPE ? SIGPIPE : SIGXFSZ);
        const timespec none{0, 0};
        sigtimedwait(&raised, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// The system's reason for a write that failed. Qt takes a write the system cut short (a disk
// that filled mid-way, a size limit) for a failure without a reason ("Unknown error"); a further
// write where that one stopped says what it is. Only asked of a file that is thrown away.
QString failedWriteReason(QFileDevice* file)
{
    const QString reason = file->errorString();
    const char zero = 0;
    if (reason == QFile().errorString() && file->handle() >= 0 && quietWrite(file->handle(), &zero, 1) < 0)
        return qt_error_string(errno);
    return reason;
}

// A device, pipe or socket written in place. Every write goes through to the system at once, and
// the first error stays: a full device is an error, never a success.
class InPlaceDevice : public QIODevice
{
public:
    explicit InPlaceDevice(int fd)
        : m_fd(fd)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~InPlaceDevice() override
    {
        QIODevice::close();
        ::close(m_fd);
    }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed)
            return -1;
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = quietWrite(m_fd, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_failed = true;
                setErrorString(qt_error_string(n < 0 ? errno : EIO));
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int m_fd;
    bool m_failed = false;
};
#else
QString failedWriteReason(QFileDevice* file)
{
    return file->errorString();
}
#endif

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& target, Access access)
    : m_target(target)
    , m_final(target)
{
#if defined(Q_OS_UNIX)
    // What the path leads to, links followed: anything but an ordinary file (or none yet) is
    // written where it is.
    struct stat status {};
    const QByteArray path = QFile::encodeName(target);
    if (::stat(path.constData(), &status) != 0) {
        if (errno != ENOENT)
            fail(qt_error_string(errno));
    } else if (S_ISDIR(status.st_mode)) {
        fail(qt_error_string(EISDIR));
    } else if (!S_ISREG(status.st_mode)) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            fail(qt_error_string(errno));
        m_inPlace = std::make_unique<InPlaceDevice>(fd);
        return;
    }
#endif
    m_final = linkedFile(target);
    if (access == Access::OwnerOnly) {
        openSecret(m_final);
        return;
    }
    m_save = std::make_unique<QSaveFile>(target);
    if (!m_save->open(QIODevice::WriteOnly))
        fail(m_save->errorString());
}

void AtomicFileWriter::openSecret(const QString& path)
{
    const QFileInfo info(path);
    m_secret = std::make_unique<QFile>();
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = temporaryName(info);
        m_secret->setFileName(m_temporary);
#if defined(Q_OS_WIN)
        if (m_secret->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        if (!QFileInfo::exists(m_temporary))
            fail(m_secret->errorString());
#else
        // The mode is the file's from its creation: a secret is never readable by others, not even
        // for the moment between creating and narrowing it.
        const int fd = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (!m_secret->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                fail(m_secret->errorString());
            }
            return;
        }
        if (errno != EEXIST)
            fail(qt_error_string(errno));
#endif
    }
    m_temporary.clear();
    fail(QStringLiteral("no free temporary name"));
}

AtomicFileWriter::~AtomicFileWriter()
{
    // Uncommitted: QSaveFile throws its file away itself; a device keeps what it was sent.
    if (m_secret && !m_committed) {
        m_secret->close();
        QFile::remove(m_temporary);
    }
}

QIODevice* AtomicFileWriter::device()
{
    if (m_inPlace)
        return m_inPlace.get();
    if (m_secret)
        return m_secret.get();
    return m_save.get();
}

void AtomicFileWriter::write(const QByteArray& bytes)
{
    if (device()->write(bytes) != bytes.size())
        fail(m_inPlace ? m_inPlace->errorString() : failedWriteReason(static_cast<QFileDevice*>(device())));
}

void AtomicFileWriter::fail(const QString& reason) const
{
    throw InOutError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_target), reason));
}

void AtomicFileWriter::finish()
{
    if (m_finished)
        return;
    if (m_inPlace) {
#if defined(Q_OS_UNIX)
        if (static_cast<InPlaceDevice*>(m_inPlace.get())->failed())
            fail(m_inPlace->errorString());
#endif
        m_finished = true;
        return;
    }
    QFileDevice* file = m_secret ? static_cast<QFileDevice*>(m_secret.get()) : m_save.get();
    // A write that failed (a full disk, a size limit) leaves its error on the file even when the
    // writer, such as the PDF engine, did not look at the result.
    if (!file->flush() || file->error() != QFileDevice::NoError)
        fail(failedWriteReason(file));
    // QSaveFile syncs too, but does not say when that fails: a disk that cannot keep the bytes
    // is an error here, before the rename.
#if defined(Q_OS_WIN)
    const int fd = file->handle();
    const bool synced = fd < 0 || FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
#else
    const bool synced = ::fsync(file->handle()) == 0;
#endif
    if (!synced)
        fail(qt_error_string());
    if (m_secret) {
        m_secret->close();
        if (m_secret->error() != QFileDevice::NoError)
            fail(m_secret->errorString());
    }
    m_finished = true;
}

void AtomicFileWriter::commit()
{
    finish();
    if (m_save) {
        if (!m_save->commit())
            fail(m_save->errorString());
    } else if (m_secret) {
#if defined(Q_OS_WIN)
        const bool renamed = MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(m_temporary).utf16()),
                                         reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(m_final).utf16()),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
        const bool renamed = ::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_final).constData()) == 0;
#endif
        if (!renamed)
            fail(qt_error_string());
    }
    m_committed = true;
}
