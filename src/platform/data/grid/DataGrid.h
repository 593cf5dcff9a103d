#pragma once

#include "DataGridDelegate.h"
#include "RowSet.h" // before DataSource.h, whose QPointer needs the complete type
#include "DataSource.h"
#include "DataGridModel.h"
#include "GridCellStyle.h"

#include <QFrame>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <map>

class DataGridHeader;
class QMenu;
class QTableView;

// A data grid over the row set of a data source: one column per field with a settable caption,
// whole-row selection that moves the row set's current row, a footer strip, double click, and
// the even-row, selected-row and per-cell styles. Two modes:
//  - Normal: every row is loaded; a title click sorts the rows here (Ctrl+click adds a column,
//    a third click on a column clears it), and a button in each title filters by a value.
//  - Paged: rows come in the row set's packets as the user scrolls towards the end; a title
//    click changes the sorting shown in the titles and reports it, and the owner re-queries.
// Every sorting change made by the user is reported with the sorted columns in sort order.
class DataGrid : public QFrame
{
    Q_OBJECT

public:
    enum class Mode { Normal, Paged };
    // Default: the grid's default width per column; Content: each column as wide as its
    // content (and title) within the grid's width, sized when the grid shows other fields or is
    // shown; Stretch: the columns share the grid's width, each in proportion to what its
    // content and title need, again as the grid's width changes.
    enum class ColumnSizing { Default, Content, Stretch };
    using SortColumn = DataGridModel::SortColumn;
    using ColumnFilter = DataGridModel::ColumnFilter;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    RowSet* rowSet() const;

    QTableView* view() const { return m_view; }
    DataGridHeader* header() const { return m_header; }
    DataGridModel* gridModel() const { return m_model; }
    QFrame* footer() const { return m_footer; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Off: a title click is only reported (titleClicked), the grid does not sort.
    bool isSortingEnabled() const { return m_sorting; }
    void setSortingEnabled(bool enabled) { m_sorting = enabled; }
    // The filter buttons in the titles; they show in normal mode only.
    bool isColumnFilteringEnabled() const { return m_filtering; }
    void setColumnFilteringEnabled(bool enabled);
    void setFooterVisible(bool visible);
    // The row indicator: a narrow strip left of the rows marking the current one.
    void setIndicatorVisible(bool visible);

    int columnCount() const;
    int rowCount() const;
    QString columnCaption(int column) const;
    void setColumnCaption(int column, const QString& caption);
    bool isColumnHidden(int column) const { return m_hidden.contains(column); }
    void setColumnHidden(int column, bool hidden);
    // A field holding 0 or 1 shown as a check box the user can tick.
    void setCheckColumn(int column, bool check);
    void setBoldTitles(bool bold);
    ColumnSizing columnSizing() const { return m_sizing; }
    void setColumnSizing(ColumnSizing sizing);
    // A column kept at this width whatever the sizing; 0 gives it back to the sizing.
    void setColumnFixedWidth(int column, int width);
    // A column never narrower than this where the grid sizes it by its default or its content
    // (stretched columns share the grid's width); 0 for no minimum.
    void setColumnMinimumWidth(int column, int width);

    void setEvenRowStyle(const GridCellStyle& style);
    void setSelectionStyle(const GridCellStyle& style);
    void setCellStyler(DataGridDelegate::CellStyler styler);
    // The style a cell is drawn with now.
    GridCellStyle cellStyle(int row, int column) const;
    // A field's value in a grid row (after the grid's sorting and filtering).
    QVariant value(int row, int column) const;

    int currentRow() const;
    void setCurrentRow(int row);

    QVector<SortColumn> sortColumns() const;
    // Sets the sorting without reporting it (the owner knows).
    void setSortColumns(const QVector<SortColumn>& columns);
    // A click on a column title, as the header reports it.
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    ColumnFilter columnFilter(int column) const;
    void setColumnFilter(int column, const ColumnFilter& filter);
    // The distinct values of a column as shown, in the column's order (at most MaxFilterValues).
    QStringList filterValues(int column) const;
    static constexpr int MaxFilterValues = 1000;
    // Pops up a column's filter menu below its title button and returns it; it deletes itself
    // when closed.
    QMenu* showFilterMenu(int column);

Q_SIGNALS:
    void sortingChanged();
    void titleClicked(int column);
    void rowDoubleClicked();
    void currentRowChanged(int row);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterReset();
    void applyColumns();
    void applyWidth(int column);
    void stretchColumns();
    void syncRowSet(int row);
    int firstVisibleColumn() const;
    QStringList fieldNames() const;

    QPointer<DataSource> m_source;
    QTableView* m_view;
    DataGridHeader* m_header;
    DataGridDelegate* m_delegate;
    QFrame* m_footer;
    DataGridModel* m_model = nullptr;
    Mode m_mode = Mode::Normal;
    bool m_sorting = true;
    bool m_filtering = true;
    ColumnSizing m_sizing = ColumnSizing::Default;
    QSet<int> m_hidden;
    std::map<int, int> m_fixedWidths;
    std::map<int, int> m_minimumWidths;
    // The fields the columns were last sized to the content of.
    QStringList m_contentSizedFor;
};
