#include "DataGrid.h"

#include "DataGridHeader.h"
#include "DataSource.h"
#include "RowSet.h"

#include <QActionGroup>
#include <QDateTime>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

DataGrid::DataGrid(QWidget* parent)
    : QFrame(parent)
    , m_view(new QTableView(this))
    , m_header(new DataGridHeader(m_view))
    , m_delegate(new DataGridDelegate(this))
    , m_footer(new QFrame(this))
    , m_model(new DataGridModel(this))
{
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(true);
    m_view->setWordWrap(false);
    // Fixed row heights keep a large result cheap to lay out.
    QHeaderView* rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    rows->setFixedWidth(12);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->hide();

    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setFrameShape(QFrame::StyledPanel);
    m_footer->setFixedHeight(20);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    setFocusProxy(m_view);
    m_view->viewport()->installEventFilter(this);

    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::afterReset);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!m_view->currentIndex().isValid() && rowCount() > 0)
            setCurrentRow(0);
    });
    // Sorting or filtering moves the rows under the current one: the marker goes with it.
    const auto markCurrent = [this] { m_model->setIndicatorRow(m_view->currentIndex().row()); };
    connect(m_model, &QAbstractItemModel::layoutChanged, this, markCurrent);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, markCurrent);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, markCurrent);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        syncRowSet(current.row());
        m_model->setIndicatorRow(current.row());
        Q_EMIT currentRowChanged(current.row());
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT rowDoubleClicked(); });
    connect(m_header, &DataGridHeader::titleClicked, this, &DataGrid::clickTitle);
    connect(m_header, &DataGridHeader::filterButtonClicked, this, [this](int column) { showFilterMenu(column); });
    setMode(Mode::Normal);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSource(DataSource* source)
{
    m_source = source;
    m_model->setRowSet(source ? source->dataSet() : nullptr);
    afterReset();
}

RowSet* DataGrid::rowSet() const
{
    return m_model->rowSet();
}

void DataGrid::setMode(Mode mode)
{
    m_mode = mode;
    m_model->setLocalSorting(mode == Mode::Normal);
    m_header->setFilterButtons(mode == Mode::Normal && m_filtering);
}

void DataGrid::setColumnFilteringEnabled(bool enabled)
{
    m_filtering = enabled;
    if (!enabled)
        m_model->clearColumnFilters();
    m_header->setFilterButtons(m_mode == Mode::Normal && enabled);
}

void DataGrid::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Content takes its width from what the grid then has; a restored window keeps the widths
    // the user gave the columns.
    if (m_sizing == ColumnSizing::Content && !event->spontaneous()) {
        m_contentSizedFor.clear();
        applyColumns();
    }
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

void DataGrid::setIndicatorVisible(bool visible)
{
    m_view->verticalHeader()->setVisible(visible);
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

int DataGrid::rowCount() const
{
    return m_model->rowCount();
}

QString DataGrid::columnCaption(int column) const
{
    return m_model->caption(column);
}

void DataGrid::setColumnCaption(int column, const QString& caption)
{
    m_model->setCaption(column, caption);
    if (m_sizing == ColumnSizing::Content && column < columnCount()) {
        m_view->resizeColumnToContents(column);
        applyWidth(column);
    }
}

void DataGrid::setColumnHidden(int column, bool hidden)
{
    if (hidden)
        m_hidden.insert(column);
    else
        m_hidden.remove(column);
    if (column < columnCount())
        m_view->setColumnHidden(column, hidden);
}

void DataGrid::setCheckColumn(int column, bool check)
{
    m_model->setCheckColumn(column, check);
}

void DataGrid::setBoldTitles(bool bold)
{
    m_model->setBoldTitles(bold);
}

void DataGrid::setColumnSizing(ColumnSizing sizing)
{
    m_sizing = sizing;
    m_contentSizedFor.clear();
    applyColumns();
}

void DataGrid::setColumnFixedWidth(int column, int width)
{
    if (width > 0)
        m_fixedWidths[column] = width;
    else
        m_fixedWidths.erase(column);
    applyColumns();
}

void DataGrid::setColumnMinimumWidth(int column, int width)
{
    if (width > 0)
        m_minimumWidths[column] = width;
    else
        m_minimumWidths.erase(column);
    applyColumns();
}

void DataGrid::setEvenRowStyle(const GridCellStyle& style)
{
    m_delegate->setEvenRowStyle(style);
    m_view->viewport()->update();
}

void DataGrid::setSelectionStyle(const GridCellStyle& style)
{
    m_delegate->setSelectionStyle(style);
    // The row indicator marks the current row in the selection's colours.
    QPalette p = m_view->verticalHeader()->palette();
    if (style.background.isValid())
        p.setColor(QPalette::Button, style.background);
    if (style.text.isValid())
        p.setColor(QPalette::ButtonText, style.text);
    m_view->verticalHeader()->setPalette(p);
    m_view->viewport()->update();
}

void DataGrid::setCellStyler(DataGridDelegate::CellStyler styler)
{
    m_delegate->setCellStyler(std::move(styler));
    m_view->viewport()->update();
}

GridCellStyle DataGrid::cellStyle(int row, int column) const
{
    const bool selected = m_view->selectionModel()->isRowSelected(row, QModelIndex());
    return m_delegate->cellStyle(row, column, selected);
}

QVariant DataGrid::value(int row, int column) const
{
    const int source = m_model->sourceRow(row);
    if (source < 0 || column < 0 || column >= columnCount())
        return QVariant();
    return rowSet()->valueAt(source, column);
}

int DataGrid::currentRow() const
{
    return m_view->currentIndex().row();
}

void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex index = m_model->index(row, std::max(0, firstVisibleColumn()));
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

QStringList DataGrid::fieldNames() const
{
    QStringList names;
    RowSet* rows = rowSet();
    for (int c = 0; rows && rows->isActive() && c < rows->fieldCount(); ++c)
        names << rows->field(c).fieldName();
    return names;
}

int DataGrid::firstVisibleColumn() const
{
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_view->isColumnHidden(c))
            return c;
    }
    return -1;
}

void DataGrid::syncRowSet(int row)
{
    RowSet* rows = rowSet();
    const int source = m_model->sourceRow(row);
    if (rows && rows->isActive() && source >= 0 && source + 1 != rows->recNo())
        rows->setRecNo(source + 1);
}

void DataGrid::afterReset()
{
    applyColumns();
    RowSet* rows = rowSet();
    if (!rows || !rows->isActive() || rowCount() == 0)
        return;
    // The grid follows the row set's current row, as a data-aware grid does after a reopen.
    const int row = m_model->gridRow(rows->recNo() - 1);
    setCurrentRow(row < 0 ? 0 : row);
}

void DataGrid::applyColumns()
{
    QHeaderView* h = m_view->horizontalHeader();
    for (int c = 0; c < columnCount(); ++c)
        m_view->setColumnHidden(c, m_hidden.contains(c));
    switch (m_sizing) {
    case ColumnSizing::Stretch:
        h->setSectionResizeMode(QHeaderView::Interactive);
        break;
    case ColumnSizing::Content: {
        h->setSectionResizeMode(QHeaderView::Interactive);
        // Sized when the columns are new, not again as the same columns are filtered or read
        // again: a width the user gave a column stays, and a keystroke's filter stays cheap.
        const QStringList names = fieldNames();
        if (!names.isEmpty() && names != m_contentSizedFor) {
            m_view->resizeColumnsToContents();
            m_contentSizedFor = names;
        }
        break;
    }
    case ColumnSizing::Default:
        h->setSectionResizeMode(QHeaderView::Interactive);
        for (int c = 0; c < columnCount(); ++c)
            h->resizeSection(c, h->defaultSectionSize());
        break;
    }
    for (int c = 0; c < columnCount(); ++c)
        applyWidth(c);
    if (m_sizing == ColumnSizing::Stretch)
        stretchColumns();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize && m_sizing == ColumnSizing::Stretch)
        stretchColumns();
    return QFrame::eventFilter(watched, event);
}

// Qt's stretching gives every column the same width, which cut a long name while a short
// code's column stayed half empty: the width is shared in proportion to what each column's
// content and title need, after the columns of a fixed width. Where the grid is narrower than
// all of them need, the widest columns give way first, so that codes and short titles stay whole.
void DataGrid::stretchColumns()
{
    QHeaderView* h = m_view->horizontalHeader();
    int room = m_view->viewport()->width();
    std::vector<std::pair<int, int>> needs;
    qint64 total = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        if (m_fixedWidths.count(c) != 0) {
            room -= h->sectionSize(c);
            continue;
        }
        // The larger of the content's and the title's width, as the view measures them.
        m_view->resizeColumnToContents(c);
        const int need = std::max(h->sectionSize(c), 1);
        needs.emplace_back(c, need);
        total += need;
    }
    if (needs.empty() || room <= 0)
        return;
    if (total <= room) {
        int given = 0;
        for (size_t i = 0; i < needs.size(); ++i) {
            const int width = i + 1 == needs.size() ? room - given : int(needs[i].second * qint64(room) / total);
            h->resizeSection(needs[i].first, std::max(width, h->minimumSectionSize()));
            given += width;
        }
        return;
    }
    std::sort(needs.begin(), needs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    int left = room;
    for (size_t i = 0; i < needs.size(); ++i) {
        const int others = int(needs.size() - i);
        const int width = needs[i].second * others <= left ? needs[i].second : left / others;
        h->resizeSection(needs[i].first, std::max(width, h->minimumSectionSize()));
        left -= width;
    }
}

void DataGrid::applyWidth(int column)
{
    QHeaderView* h = m_view->horizontalHeader();
    const auto fixed = m_fixedWidths.find(column);
    if (fixed != m_fixedWidths.end()) {
        h->setSectionResizeMode(column, QHeaderView::Fixed);
        h->resizeSection(column, fixed->second);
        return;
    }
    // Sized to its content within the grid's width, once the grid has one: one long text does not
    // push every other column out of sight.
    if (m_sizing == ColumnSizing::Content && m_view->isVisible() && h->sectionSize(column) > m_view->viewport()->width())
        h->resizeSection(column, std::max(m_view->viewport()->width(), h->defaultSectionSize()));
    const auto minimum = m_minimumWidths.find(column);
    if (minimum != m_minimumWidths.end() && m_sizing != ColumnSizing::Stretch && h->sectionSize(column) < minimum->second)
        h->resizeSection(column, minimum->second);
}

QVector<DataGrid::SortColumn> DataGrid::sortColumns() const
{
    QVector<SortColumn> columns;
    for (const SortColumn& s : m_model->sortColumns()) {
        if (s.column < columnCount())
            columns << s;
    }
    return columns;
}

void DataGrid::setSortColumns(const QVector<SortColumn>& columns)
{
    m_model->setSortColumns(columns);
}

void DataGrid::clickTitle(int column, Qt::KeyboardModifiers modifiers)
{
    if (column < 0 || column >= columnCount())
        return;
    if (m_sorting) {
        // Each click moves a column on: not sorted, ascending, descending, not sorted again.
        // A plain click sorts by that column alone; Ctrl+click keeps the other columns.
        QVector<SortColumn> sort = m_model->sortColumns();
        const auto it = std::find_if(sort.begin(), sort.end(), [column](const SortColumn& s) { return s.column == column; });
        const int state = it == sort.end() ? 0 : (it->order == Qt::AscendingOrder ? 1 : 2);
        const int next = (state + 1) % 3;
        if (modifiers & Qt::ControlModifier) {
            if (it == sort.end())
                sort << SortColumn{column, Qt::AscendingOrder};
            else if (next == 0)
                sort.erase(it);
            else
                it->order = Qt::DescendingOrder;
        } else {
            sort.clear();
            if (next != 0)
                sort << SortColumn{column, next == 1 ? Qt::AscendingOrder : Qt::DescendingOrder};
        }
        m_model->setSortColumns(sort);
        m_header->viewport()->update();
        Q_EMIT sortingChanged();
    }
    Q_EMIT titleClicked(column);
}

DataGrid::ColumnFilter DataGrid::columnFilter(int column) const
{
    return m_model->columnFilter(column);
}

void DataGrid::setColumnFilter(int column, const ColumnFilter& filter)
{
    m_model->setColumnFilter(column, filter);
    m_header->viewport()->update();
    if (!m_view->currentIndex().isValid() && rowCount() > 0)
        setCurrentRow(0);
}

QStringList DataGrid::filterValues(int column) const
{
    RowSet* rows = rowSet();
    if (!rows || !rows->isActive() || column < 0 || column >= rows->fieldCount())
        return {};
    const Field& field = rows->field(column);
    const FieldType type = field.dataType();
    std::vector<QVariant> values;
    for (int r = 0; r < rows->recordCount(); ++r) {
        const QVariant v = rows->valueAt(r, column);
        if (!v.isNull())
            values.push_back(v);
    }
    auto less = [type](const QVariant& a, const QVariant& b) {
        if (isNumericType(type))
            return a.toDouble() < b.toDouble();
        if (isDateType(type))
            return a.toDateTime() < b.toDateTime();
        return a.toString() < b.toString();
    };
    std::sort(values.begin(), values.end(), less);
    QStringList texts;
    for (const QVariant& v : values) {
        const QString text = field.displayText(v);
        if (texts.isEmpty() || texts.last() != text)
            texts << text;
        if (texts.size() == MaxFilterValues)
            break;
    }
    return texts;
}

QMenu* DataGrid::showFilterMenu(int column)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("filterMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ColumnFilter current = columnFilter(column);
    auto* group = new QActionGroup(menu);
    auto add = [&](const QString& text, const ColumnFilter& filter) {
        QAction* a = menu->addAction(text);
        a->setCheckable(true);
        a->setChecked(current.kind == filter.kind && current.text == filter.text);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, column, filter] { setColumnFilter(column, filter); });
    };
    add(QStringLiteral("(Todos)"), ColumnFilter());
    add(QStringLiteral("(Vazios)"), ColumnFilter{ColumnFilter::Empty, QString()});
    add(QStringLiteral("(Não vazios)"), ColumnFilter{ColumnFilter::NotEmpty, QString()});
    menu->addSeparator();
    for (const QString& value : filterValues(column))
        add(value, ColumnFilter{ColumnFilter::Equals, value});
    const QRect button = m_header->filterButtonRect(column);
    const QPoint at = button.isEmpty() ? m_header->titlePoint(column) : button.bottomLeft();
    menu->popup(m_header->viewport()->mapToGlobal(at));
    return menu;
}
