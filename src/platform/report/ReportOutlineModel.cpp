#include "ReportOutlineModel.h"

#include <algorithm>
#include <iterator>

ReportOutlineModel::ReportOutlineModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

ReportOutlineModel::~ReportOutlineModel() = default;

void ReportOutlineModel::clear()
{
    beginResetModel();
    m_root.children.clear();
    m_open.clear();
    endResetModel();
}

void ReportOutlineModel::addNodes(const std::vector<OutlineNode>& nodes)
{
    for (const OutlineNode& node : nodes) {
        const int level = std::clamp(node.level, 0, int(m_open.size()));
        m_open.resize(size_t(level));
        Item* owner = level > 0 ? m_open.back() : &m_root;
        auto item = std::make_unique<Item>();
        item->node = node;
        item->parent = owner;
        item->row = int(owner->children.size());
        beginInsertRows(indexOf(owner), item->row, item->row);
        owner->children.push_back(std::move(item));
        endInsertRows();
        m_open.push_back(owner->children.back().get());
    }
}

const OutlineNode* ReportOutlineModel::node(const QModelIndex& index) const
{
    return index.isValid() ? &static_cast<const Item*>(index.internalPointer())->node : nullptr;
}

const ReportOutlineModel::Item* ReportOutlineModel::firstLeafOn(const Item* owner, int page)
{
    if (owner->children.empty())
        return owner->node.page == page ? owner : nullptr;
    // The nodes of a level come in the order of their pages: the one before those that start
    // on the page may go on into it, and comes first there.
    auto at = std::lower_bound(owner->children.begin(), owner->children.end(), page,
                               [](const std::unique_ptr<Item>& item, int p) { return item->node.page < p; });
    if (at != owner->children.begin()) {
        if (const Item* leaf = firstLeafOn(std::prev(at)->get(), page))
            return leaf;
    }
    for (; at != owner->children.end() && (*at)->node.page == page; ++at) {
        if (const Item* leaf = firstLeafOn(at->get(), page))
            return leaf;
    }
    return nullptr;
}

QModelIndex ReportOutlineModel::indexOfPage(int page) const
{
    if (m_root.children.empty())
        return QModelIndex();
    if (const Item* first = firstLeafOn(&m_root, page))
        return createIndex(first->row, 0, const_cast<Item*>(first));
    // The nodes of a level come in the order of their pages.
    const Item* owner = &m_root;
    const Item* found = nullptr;
    for (;;) {
        const auto after = std::upper_bound(owner->children.begin(), owner->children.end(), page,
                                            [](int p, const std::unique_ptr<Item>& item) { return p < item->node.page; });
        if (after == owner->children.begin())
            break;
        found = std::prev(after)->get();
        owner = found;
    }
    return found ? createIndex(found->row, 0, const_cast<Item*>(found)) : QModelIndex();
}

QModelIndex ReportOutlineModel::indexOf(Item* item) const
{
    return item == &m_root ? QModelIndex() : createIndex(item->row, 0, item);
}

QModelIndex ReportOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    const Item* owner = parent.isValid() ? static_cast<const Item*>(parent.internalPointer()) : &m_root;
    if (column != 0 || row < 0 || row >= int(owner->children.size()))
        return QModelIndex();
    return createIndex(row, 0, owner->children[size_t(row)].get());
}

QModelIndex ReportOutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexOf(static_cast<Item*>(child.internalPointer())->parent);
}

int ReportOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Item* owner = parent.isValid() ? static_cast<const Item*>(parent.internalPointer()) : &m_root;
    return int(owner->children.size());
}

int ReportOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ReportOutlineModel::data(const QModelIndex& index, int role) const
{
    const OutlineNode* n = node(index);
    if (!n)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return n->text;
    return QVariant();
}
