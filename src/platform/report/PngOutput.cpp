#include "PngOutput.h"

#include "InOutError.h"
#include "ReportPainter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

PngOutput::PngOutput(const QString& folder, int dpi)
    : m_folder(folder)
    , m_dpi(dpi)
{
    if (!QDir().mkpath(folder))
        throw InOutError(QStringLiteral("Cannot create the folder %1").arg(folder));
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
    const QString path = QDir(m_folder).filePath(QStringLiteral("page-%1.png").arg(page.number, 3, 10, QLatin1Char('0')));
    if (!image.save(path, "PNG"))
        throw InOutError(QStringLiteral("Cannot write %1").arg(path));
    return true;
}
