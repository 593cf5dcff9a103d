#pragma once

#include <QHeaderView>

class DataGridModel;
class QStyleOptionHeader;

// The column titles of a data grid: an arrow on every sorted column (several at once), bold
// titles when the model asks for them, hover and press feedback, and, where the grid filters
// per column, a drop-down button at the right of each title. Reports clicks on a title with the
// modifier keys held, and clicks on a filter button, instead of sorting by itself.
class DataGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    static constexpr int FilterButtonWidth = 16;

    explicit DataGridHeader(QWidget* parent = nullptr);

    void setFilterButtons(bool shown);
    bool filterButtons() const { return m_filterButtons; }
    // The filter button of a section, in header coordinates; empty when buttons are hidden.
    QRect filterButtonRect(int logicalIndex) const;
    // Where a title click lands: the middle of the section's caption.
    QPoint titlePoint(int logicalIndex) const;

Q_SIGNALS:
    void titleClicked(int logicalIndex, Qt::KeyboardModifiers modifiers);
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    DataGridModel* gridModel() const;
    void paintFilterButton(QPainter* painter, const QStyleOptionHeader& title, const QRect& button, int logicalIndex) const;

    bool m_filterButtons = false;
    int m_hover = -1;
    int m_pressed = -1;
    Qt::KeyboardModifiers m_modifiers;
};
