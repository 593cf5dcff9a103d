#include "DataGridDelegate.h"

DataGridDelegate::DataGridDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

GridCellStyle DataGridDelegate::cellStyle(int row, int column, bool selected) const
{
    GridCellStyle style;
    // Counted from one, as the user reads the rows: the second, fourth, ... row is even.
    if (row % 2 == 1)
        style = m_even;
    if (selected) {
        // Without a selection style the view's own highlight shows.
        style.background = m_selection.background;
        if (m_selection.text.isValid())
            style.text = m_selection.text;
        style.bold = m_selection.bold;
    }
    if (m_styler)
        m_styler(row, column, selected, style);
    return style;
}

QSize DataGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem current(option);
    current.state |= QStyle::State_Selected;
    return QStyledItemDelegate::sizeHint(option, index).expandedTo(QStyledItemDelegate::sizeHint(current, index));
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state & QStyle::State_Selected;
    const GridCellStyle style = cellStyle(index.row(), index.column(), selected);
    if (style.background.isValid()) {
        option->backgroundBrush = style.background;
        // The row's own colour replaces the style's highlight.
        option->state &= ~QStyle::State_Selected;
    }
    // A check box keeps the palette's own colours: the row's text colour on the box's light
    // ground would hide the tick of the highlighted row.
    if (style.text.isValid() && !(option->features & QStyleOptionViewItem::HasCheckIndicator)) {
        option->palette.setColor(QPalette::Text, style.text);
        option->palette.setColor(QPalette::HighlightedText, style.text);
    }
    if (style.bold)
        option->font.setBold(true);
    option->state &= ~QStyle::State_HasFocus;
}
