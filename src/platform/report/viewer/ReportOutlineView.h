#pragma once

#include <QTreeView>

class ReportOutlineModel;
class ReportViewer;

// The outline panel of a report viewer: the tree of groups and pages, filled in while the
// pages are being made; a click shows the node's page at the node's place, and the node of the
// page shown stays highlighted as the pages change.
class ReportOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit ReportOutlineView(ReportViewer* viewer, QWidget* parent = nullptr);

    ReportOutlineModel* outline() const { return m_model; }
    // Shows the place of a node in the viewer.
    void showNode(const QModelIndex& index);
    // The width at which every name shows whole.
    int idealWidth() const;

Q_SIGNALS:
    void idealWidthChanged();

private:
    void followViewer();
    void measure(const QModelIndex& owner, int first, int last);

    int m_widest = 0; // the widest node with its indentation
    QPersistentModelIndex m_chosen; // the node the user last chose
    ReportViewer* m_viewer;
    ReportOutlineModel* m_model;
};
