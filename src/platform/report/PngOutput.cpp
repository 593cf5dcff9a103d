#include "PngOutput.h"

#include "AtomicFileWriter.h"
#include "InOutError.h"
#include "ReportPainter.h"
#include "StagingLock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace {

// The private folders' names: QTemporaryDir's template, and its pattern for a name filter.
const char* const StagingTemplate = ".pages-XXXXXX";
const char* const StagingPattern = ".pages-??????";
// The file that says a private folder holds a whole set, and how many pages it has.
const char* const WholeSet = "whole";

void writeWhole(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter file(path);
    file.write(bytes);
    file.commit();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

// Puts a whole set from a private folder in place, page by page, and removes the pages of a
// longer earlier set. A page is removed from the private folder once it is in place, so that a
// run killed half-way is completed by doing the same again.
void putInPlace(const QString& staging, const QString& folder)
{
    const QDir from(staging);
    const QDir to(folder);
    const int count = readAll(from.filePath(QLatin1String(WholeSet))).trimmed().toInt();
    for (int number = 1; number <= count; ++number) {
        const QString page = from.filePath(PngOutput::pageFileName(number));
        if (!QFileInfo::exists(page))
            continue; // in place already
        writeWhole(to.filePath(PngOutput::pageFileName(number)), readAll(page));
        QFile::remove(page);
    }
    static const QRegularExpression pageName(QStringLiteral("^page-(\\d+)\\.png$"));
    for (const QString& name : to.entryList(QDir::Files | QDir::System)) {
        const QRegularExpressionMatch m = pageName.match(name);
        if (m.hasMatch() && m.captured(1).toLongLong() > count)
            QFile::remove(to.filePath(name));
    }
}

} // namespace

PngOutput::PngOutput(const QString& folder, int dpi)
    : m_folder(folder)
    , m_dpi(dpi)
{
    if (!QDir().mkpath(folder))
        throw InOutError(QStringLiteral("Cannot create the folder %1").arg(folder));
    recoverKilledRuns();
    m_staging = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QLatin1String(StagingTemplate)));
    if (!m_staging->isValid())
        throw InOutError(QStringLiteral("Cannot write in the folder %1: %2").arg(QDir::toNativeSeparators(folder), m_staging->errorString()));
    m_lock = StagingLock::of(m_staging->path());
    if (!m_lock->tryLock(0))
        throw InOutError(QStringLiteral("Cannot write in the folder %1: another run took it").arg(QDir::toNativeSeparators(folder)));
}

PngOutput::~PngOutput() = default;

void PngOutput::recoverKilledRuns()
{
    StagingLock::sweep(m_folder, QLatin1String(StagingPattern), [this](const QString& staging) {
        if (QFileInfo::exists(QDir(staging).filePath(QLatin1String(WholeSet))))
            putInPlace(staging, m_folder);
    });
}

QString PngOutput::pageFileName(int number)
{
    return QStringLiteral("page-%1.png").arg(number, 3, 10, QLatin1Char('0'));
}

bool PngOutput::addPage(const ReportPage& page)
{
    const double perMm = m_dpi / 25.4;
    QImage image(int(std::lround(page.widthMm * perMm)), int(std::lround(page.heightMm * perMm)), QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(m_dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ReportPainter::paintPage(page, painter);
    }
    // Encoded in memory first: a write that fails inside the PNG encoder (a full disk) takes a
    // path through it that leaks, and says less than the file's own error.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QString name = pageFileName(page.number);
    if (!image.save(&buffer, "PNG"))
        throw InOutError(QStringLiteral("Cannot write %1: the page could not be encoded").arg(QDir(m_folder).filePath(name)));
    const QString staged = QDir(m_staging->path()).filePath(name);
    try {
        writeWhole(staged, png);
    } catch (const InOutError& e) {
        // Named by the page's place: the private folder is no name the user knows.
        QString message = QString::fromUtf8(e.what());
        message.replace(QDir::toNativeSeparators(staged), QDir::toNativeSeparators(QDir(m_folder).filePath(name)));
        throw InOutError(message);
    }
    m_pages = std::max(m_pages, page.number);
    return true;
}

void PngOutput::finish()
{
    writeWhole(QDir(m_staging->path()).filePath(QLatin1String(WholeSet)), QByteArray::number(m_pages));
    putInPlace(m_staging->path(), m_folder);
}
