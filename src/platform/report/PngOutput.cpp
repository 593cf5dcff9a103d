#include "PngOutput.h"

#include "AtomicFileWriter.h"
#include "InOutError.h"
#include "ReportPainter.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

PngOutput::PngOutput(const QString& folder, int dpi)
    : m_folder(folder)
    , m_dpi(dpi)
{
    if (!QDir().mkpath(folder))
        throw InOutError(QStringLiteral("Cannot create the folder %1").arg(folder));
}

PngOutput::~PngOutput() = default;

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
    auto file = std::make_unique<AtomicFileWriter>(QDir(m_folder).filePath(pageFileName(page.number)));
    if (!image.save(&buffer, "PNG"))
        throw InOutError(QStringLiteral("Cannot write %1: the page could not be encoded").arg(file->target()));
    file->write(png);
    file->finish();
    m_pages.push_back(std::move(file));
    return true;
}

void PngOutput::finish()
{
    for (const auto& page : m_pages)
        page->commit();
    static const QRegularExpression pageName(QStringLiteral("^page-(\\d+)\\.png$"));
    QDir folder(m_folder);
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = pageName.match(name);
        if (m.hasMatch() && m.captured(1).toLongLong() > qint64(m_pages.size()))
            folder.remove(name);
    }
}
