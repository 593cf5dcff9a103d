#pragma once

#include <QString>
#include <memory>

class QFile;
class QIODevice;
class QSaveFile;

// Writes a file whole or not at all, without changing what the path is:
// - an ordinary file (or a new one) is written beside its place and takes it only when every
//   byte went through and reached the disk; destroyed without commit() (an error, a cancelled
//   run) the writer leaves the earlier file byte for byte, with its permission bits;
// - a symbolic link is written through: its target is replaced that way, the link stays;
// - a path that is not an ordinary file (a device, a pipe, a socket) is written in place, since
//   no rename can replace it without destroying it; its write errors are still reported.
// A file of secrets is created readable by its owner only from its first byte, never narrowed
// afterwards (on Windows the folder's access list rules).
//
// Ordinary files go through Qt's QSaveFile, Qt's maintained answer to the same problem: it
// writes beside the target (unnamed until the rename where the system allows), follows
// symbolic links, keeps the permission bits and syncs before the rename. The writer keeps its
// own code for what QSaveFile lacks: a path that is not an ordinary file (QSaveFile renames over
// it) and a new file of secrets (QSaveFile creates one readable by others until told otherwise).
class AtomicFileWriter
{
public:
    enum class Access { Default, OwnerOnly };

    // Throws InOutError when the target cannot be written (a file beside it cannot be created,
    // a device cannot be opened, a chain of links has no end).
    explicit AtomicFileWriter(const QString& target, Access access = Access::Default);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Where the bytes go until commit().
    QIODevice* device();
    void write(const QByteArray& bytes);
    // Flushes the bytes to the disk; throws InOutError, naming the target and the system's
    // reason, when any write or the flush failed.
    void finish();
    // finish(), then the file takes the target's place; throws InOutError when it cannot.
    void commit();

    QString target() const { return m_target; }
    // The named file the bytes go to until commit(), for a file of secrets; empty when the
    // bytes go to the target itself or to a file Qt keeps for them.
    QString temporaryPath() const { return m_temporary; }

private:
    [[noreturn]] void fail(const QString& reason) const;
    void openSecret(const QString& path);

    QString m_target;
    QString m_final; // the file a symbolic link leads to, or the target itself
    QString m_temporary;
    std::unique_ptr<QSaveFile> m_save;
    std::unique_ptr<QFile> m_secret;
    std::unique_ptr<QIODevice> m_inPlace;
    bool m_finished = false;
    bool m_committed = false;
};
