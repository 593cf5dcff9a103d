#pragma once

#include "GridCellStyle.h"

#include <QStyledItemDelegate>
#include <functional>

// Draws the cells of a data grid: even rows in their style, the selected row in its own (the
// style's highlight is not drawn over it), then whatever the owner's callback decides per cell.
class DataGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using CellStyler = std::function<void(int row, int column, bool selected, GridCellStyle& style)>;

    explicit DataGridDelegate(QObject* parent = nullptr);

    void setEvenRowStyle(const GridCellStyle& style) { m_even = style; }
    void setSelectionStyle(const GridCellStyle& style) { m_selection = style; }
    void setCellStyler(CellStyler styler) { m_styler = std::move(styler); }

    // The style of one cell: even row, selection, then the callback.
    GridCellStyle cellStyle(int row, int column, bool selected) const;
    // Room for the cell's text as any row shows it, the current row's style (bold) included:
    // a column sized to its contents keeps the current row readable.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    GridCellStyle m_even;
    GridCellStyle m_selection;
    CellStyler m_styler;
};
