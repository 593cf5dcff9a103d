#include "DemoFolder.h"

#include "AtomicFileWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

DemoFolder::DemoFolder(const QString& directory)
    : m_dir(directory)
{
    if (m_dir.exists() && !m_dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        throw std::runtime_error(QStringLiteral("The folder %1 already holds files; choose an empty or new folder.")
                                     .arg(QDir::toNativeSeparators(m_dir.absolutePath()))
                                     .toStdString());
    if (!m_dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1.").arg(m_dir.absolutePath()).toStdString());
    m_staging = std::make_unique<QTemporaryDir>(m_dir.absoluteFilePath(QStringLiteral(".demo-XXXXXX")));
    if (!m_staging->isValid())
        throw std::runtime_error(QStringLiteral("Cannot write in the folder %1: %2")
                                     .arg(QDir::toNativeSeparators(m_dir.absolutePath()), m_staging->errorString())
                                     .toStdString());
}

DemoFolder::~DemoFolder() = default;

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
        if (!QFile::rename(stagingPath(name), finalPath(name)))
            throw std::runtime_error(QStringLiteral("Cannot move %1 into place.").arg(QDir::toNativeSeparators(finalPath(name))).toStdString());
    }
}
