#include "ReportOutlineView.h"

#include "GuardedConnect.h"
#include "ReportOutlineModel.h"
#include "ReportViewer.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

ReportOutlineView::ReportOutlineView(ReportViewer* viewer, QWidget* parent)
    : QTreeView(parent)
    , m_viewer(viewer)
    , m_model(new ReportOutlineModel(this))
{
    setModel(m_model);
    header()->hide();
    setUniformRowHeights(true); // a long day's tree is laid out without measuring every node
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(viewer, &ReportViewer::pagesReset, m_model, &ReportOutlineModel::clear);
    connect(viewer, &ReportViewer::pageAdded, m_model, [this](int index) { m_model->addNodes(m_viewer->page(index).outline); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_widest = 0; });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& owner, int first, int last) {
        measure(owner, first, last);
        followViewer();
    });
    connect(viewer, &ReportViewer::pageChanged, this, &ReportOutlineView::followViewer);
    guardedConnect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) { showNode(index); });
    guardedConnect(this, &QTreeView::activated, this, [this](const QModelIndex& index) { showNode(index); });
}

void ReportOutlineView::showNode(const QModelIndex& index)
{
    if (const OutlineNode* node = m_model->node(index)) {
        m_chosen = index;
        m_viewer->gotoPosition(node->page, node->topMm);
    }
}

void ReportOutlineView::followViewer()
{
    const int page = m_viewer->absolutePageNo();
    // A node the user chose on the page shown stays chosen.
    if (const OutlineNode* chosen = m_model->node(m_chosen); chosen && m_chosen == currentIndex() && chosen->page == page)
        return;
    const QModelIndex index = m_model->indexOfPage(page);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index);
}

void ReportOutlineView::measure(const QModelIndex& owner, int first, int last)
{
    int depth = 1;
    for (QModelIndex p = owner; p.isValid(); p = p.parent())
        ++depth;
    const int before = m_widest;
    for (int row = first; row <= last; ++row)
        m_widest = std::max(m_widest, depth * indentation() + sizeHintForIndex(m_model->index(row, 0, owner)).width());
    if (m_widest > before)
        Q_EMIT idealWidthChanged();
}

int ReportOutlineView::idealWidth() const
{
    return m_widest + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}
