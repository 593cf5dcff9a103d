#include "ReportOutlineView.h"

#include "GuardedConnect.h"
#include "ReportOutlineModel.h"
#include "ReportViewer.h"

#include <QHeaderView>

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
    guardedConnect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) { showNode(index); });
    guardedConnect(this, &QTreeView::activated, this, [this](const QModelIndex& index) { showNode(index); });
}

void ReportOutlineView::showNode(const QModelIndex& index)
{
    if (const OutlineNode* node = m_model->node(index))
        m_viewer->gotoPosition(node->page, node->topMm);
}
