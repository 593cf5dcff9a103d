#pragma once

#include <QTreeView>

class ReportOutlineModel;
class ReportViewer;

// The outline panel of a report viewer: the tree of groups and pages, filled in while the
// pages are being made; a click shows the node's page at the node's place.
class ReportOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit ReportOutlineView(ReportViewer* viewer, QWidget* parent = nullptr);

    ReportOutlineModel* outline() const { return m_model; }
    // Shows the place of a node in the viewer.
    void showNode(const QModelIndex& index);

private:
    ReportViewer* m_viewer;
    ReportOutlineModel* m_model;
};
