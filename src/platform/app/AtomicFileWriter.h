#pragma once

#include <QString>
#include <memory>

class QFile;
class QIODevice;

// Writes a file whole or not at all. The bytes go to a new file beside the target; commit()
// flushes them to the disk and renames that file over the target, only when every write went
// through. Destroyed without commit() (an error, a cancelled run, a failed page), it removes its
// file and leaves the target as it was. A file of secrets is created readable by its owner only
// from its first byte, never narrowed afterwards (on Windows the folder's access list rules).
class AtomicFileWriter
{
public:
    enum class Access { Default, OwnerOnly };

    // Throws InOutError when the file beside the target cannot be created.
    explicit AtomicFileWriter(const QString& target, Access access = Access::Default);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Where the bytes go until commit().
    QIODevice* device();
    void write(const QByteArray& bytes);
    // Flushes the bytes to the disk and closes the file; throws InOutError, naming the target
    // and the system's reason, when any write or the flush failed.
    void finish();
    // finish(), then the file takes the target's place; throws InOutError when it cannot.
    void commit();

    QString target() const { return m_target; }
    QString temporaryPath() const { return m_temporary; }

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString m_target;
    QString m_temporary;
    std::unique_ptr<QFile> m_file;
    bool m_finished = false;
    bool m_committed = false;
};
