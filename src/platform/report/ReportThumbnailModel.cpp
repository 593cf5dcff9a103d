#include "ReportThumbnailModel.h"

#include "ReportPainter.h"

#include <QPainter>
#include <cmath>

ReportThumbnailModel::ReportThumbnailModel(PageSource pages, QObject* parent)
    : QAbstractListModel(parent)
    , m_pages(std::move(pages))
    , m_cache(48)
{
}

void ReportThumbnailModel::setPageCount(int count)
{
    if (count < m_count || count == 0) {
        beginResetModel();
        m_count = count;
        m_cache.clear();
        m_drawn = 0;
        endResetModel();
        return;
    }
    if (count == m_count)
        return;
    beginInsertRows(QModelIndex(), m_count, count - 1);
    m_count = count;
    endInsertRows();
}

void ReportThumbnailModel::setThumbnailWidth(int pixels)
{
    beginResetModel();
    m_width = pixels;
    m_cache.clear();
    endResetModel();
}

QSize ReportThumbnailModel::thumbnailSize() const
{
    // Pages of one report share their size; A4 until the first page is there.
    const ReportPage* first = m_count > 0 ? &m_pages(0) : nullptr;
    const double ratio = first ? first->heightMm / first->widthMm : 297.0 / 210.0;
    return QSize(m_width, int(std::lround(m_width * ratio)));
}

int ReportThumbnailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QImage ReportThumbnailModel::thumbnail(int index) const
{
    if (const QImage* kept = m_cache.object(index))
        return *kept;
    const ReportPage& page = m_pages(index);
    const QSize size = thumbnailSize();
    auto* image = new QImage(size, QImage::Format_RGB32);
    // The paint function fills the device at its resolution: give the picture the resolution
    // at which the page's width is the picture's width.
    const int dotsPerMeter = int(std::lround(size.width() / (page.widthMm / 1000.0)));
    image->setDotsPerMeterX(dotsPerMeter);
    image->setDotsPerMeterY(dotsPerMeter);
    image->fill(Qt::white);
    {
        QPainter painter(image);
        ReportPainter::paintPage(page, painter);
    }
    ++m_drawn;
    const QImage copy = *image;
    m_cache.insert(index, image);
    return copy;
}

QVariant ReportThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return QVariant();
    switch (role) {
    case Qt::DecorationRole: return thumbnail(index.row());
    case Qt::DisplayRole: return QString::number(index.row() + 1);
    case Qt::ToolTipRole: return QStringLiteral("Página %1").arg(index.row() + 1);
    case Qt::TextAlignmentRole: return int(Qt::AlignHCenter | Qt::AlignTop);
    default: return QVariant();
    }
}
