#pragma once

#include "ReportPage.h"

#include <QAbstractItemModel>
#include <memory>
#include <vector>

// The report outline as a tree for a view: groups, the groups inside them, and the pages. It
// grows while the pages are being made: each page brings the nodes that start on it.
class ReportOutlineModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ReportOutlineModel(QObject* parent = nullptr);
    ~ReportOutlineModel() override;

    void clear();
    // Nodes in the order a run makes them, each under the last node one level up.
    void addNodes(const std::vector<OutlineNode>& nodes);
    // The node an index stands for; null for the root.
    const OutlineNode* node(const QModelIndex& index) const;
    // The node of what the given page (from 1) shows first: the first node of the deepest level
    // that printed on the page, in the order of the page (a block continued from the page before
    // comes before one that starts on it); without one, the deepest node that starts before the
    // page. Invalid while there is none.
    QModelIndex indexOfPage(int page) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Item
    {
        OutlineNode node;
        Item* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Item>> children;
    };
    QModelIndex indexOf(Item* item) const;
    static const Item* firstLeafOn(const Item* owner, int page);

    Item m_root;
    std::vector<Item*> m_open; // the last item on each level
};
