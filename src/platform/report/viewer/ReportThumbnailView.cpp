#include "ReportThumbnailView.h"

#include "GuardedConnect.h"
#include "ReportThumbnailModel.h"
#include "ReportViewer.h"

#include <QStyledItemDelegate>

namespace {

// Every thumbnail has the same size: laying out the list must not draw pictures to learn it.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const QSize picture = option.decorationSize;
        return QSize(picture.width() + 8, picture.height() + option.fontMetrics.height() + 8);
    }
};

} // namespace

ReportThumbnailView::ReportThumbnailView(ReportViewer* viewer, QWidget* parent)
    : QListView(parent)
    , m_viewer(viewer)
    , m_model(new ReportThumbnailModel([viewer](int index) -> const ReportPage& { return viewer->page(index); }, this))
{
    setModel(m_model);
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setMovement(QListView::Static);
    // Every picture has the same size: the view lays out the list without asking for them all.
    setUniformItemSizes(true);
    setItemDelegate(new ThumbnailDelegate(this));
    setSpacing(DeadSpace / 2);
    setIconSize(m_model->thumbnailSize());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(m_model->thumbnailSize().width() + DeadSpace + 20);
    connect(viewer, &ReportViewer::pagesReset, this, [this] { m_model->setPageCount(0); });
    connect(viewer, &ReportViewer::pageAdded, this, [this](int index) {
        m_model->setPageCount(index + 1);
        if (index == 0)
            followViewer();
    });
    connect(viewer, &ReportViewer::pageChanged, this, &ReportThumbnailView::followViewer);
    guardedConnect(this, &QListView::clicked, this, [this](const QModelIndex& index) { m_viewer->gotoPage(index.row() + 1); });
}

void ReportThumbnailView::followViewer()
{
    const QModelIndex current = m_model->index(m_viewer->absolutePageNo() - 1);
    if (!current.isValid())
        return;
    setCurrentIndex(current);
    scrollTo(current);
}
