#pragma once

#include "ReportPage.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <functional>

// The pages of a report as small pictures for a list view, drawn through the report's paint
// function. A picture is drawn only when the view asks for it (the pages in sight) and a
// bounded number is kept, so a day of hundreds of pages costs no more than the few on screen.
class ReportThumbnailModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using PageSource = std::function<const ReportPage&(int index)>;

    explicit ReportThumbnailModel(PageSource pages, QObject* parent = nullptr);

    // The pages there are now: more appear as rows at the end; fewer start the list again.
    void setPageCount(int count);
    // The width of a picture in pixels; the height follows the page's proportions.
    void setThumbnailWidth(int pixels);
    QSize thumbnailSize() const;
    // How many pictures have been drawn since the list was last started.
    int drawnCount() const { return m_drawn; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QImage thumbnail(int index) const;

    PageSource m_pages;
    int m_count = 0;
    int m_width = 96;
    mutable QCache<int, QImage> m_cache;
    mutable int m_drawn = 0;
};
