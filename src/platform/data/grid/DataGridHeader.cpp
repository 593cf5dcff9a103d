#include "DataGridHeader.h"

#include "DataGridModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

DataGridHeader::DataGridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("header"));
    // Clicks are ours to interpret: the header neither sorts nor selects by itself.
    setSectionsClickable(false);
    setMouseTracking(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

DataGridModel* DataGridHeader::gridModel() const
{
    return qobject_cast<DataGridModel*>(model());
}

void DataGridHeader::setFilterButtons(bool shown)
{
    m_filterButtons = shown;
    viewport()->update();
}

QRect DataGridHeader::filterButtonRect(int logicalIndex) const
{
    if (!m_filterButtons || logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return QRect();
    const int right = sectionViewportPosition(logicalIndex) + sectionSize(logicalIndex);
    const int width = std::min(FilterButtonWidth, sectionSize(logicalIndex) / 2);
    return QRect(right - width, 0, width, height());
}

QPoint DataGridHeader::titlePoint(int logicalIndex) const
{
    const int width = sectionSize(logicalIndex) - filterButtonRect(logicalIndex).width();
    return QPoint(sectionViewportPosition(logicalIndex) + width / 2, height() / 2);
}

void DataGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        opt.state |= QStyle::State_Active;
    if (logicalIndex == m_pressed)
        opt.state |= QStyle::State_Sunken;
    else if (logicalIndex == m_hover)
        opt.state |= QStyle::State_MouseOver;
    opt.section = logicalIndex;
    opt.text = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    opt.textAlignment = defaultAlignment();
    opt.iconAlignment = Qt::AlignVCenter;

    if (const DataGridModel* m = gridModel()) {
        for (const DataGridModel::SortColumn& s : m->sortColumns()) {
            // Qt's own headers draw ascending order as SortDown; the styles expect it so.
            if (s.column == logicalIndex)
                opt.sortIndicator = s.order == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        }
    }

    int firstVisual = -1, lastVisual = -1;
    for (int v = 0; v < count(); ++v) {
        if (!isSectionHidden(QHeaderView::logicalIndex(v))) {
            if (firstVisual < 0)
                firstVisual = v;
            lastVisual = v;
        }
    }
    const int visual = visualIndex(logicalIndex);
    if (firstVisual == lastVisual)
        opt.position = QStyleOptionHeader::OnlyOneSection;
    else if (visual == firstVisual)
        opt.position = QStyleOptionHeader::Beginning;
    else if (visual == lastVisual)
        opt.position = QStyleOptionHeader::End;
    else
        opt.position = QStyleOptionHeader::Middle;

    const QVariant font = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole) : QVariant();
    painter->save();
    if (font.canConvert<QFont>())
        painter->setFont(font.value<QFont>());

    const QRect button = filterButtonRect(logicalIndex).translated(0, rect.top());
    opt.rect = button.isEmpty() ? rect : QRect(rect.left(), rect.top(), rect.width() - button.width(), rect.height());
    // The styles draw a title clipped to it and then put back the clip they found, which for a
    // painter without one is an empty region: whatever came after the title was clipped away.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();

    if (!button.isEmpty())
        paintFilterButton(painter, opt, button, logicalIndex);
    painter->restore();
}

void DataGridHeader::paintFilterButton(QPainter* painter, const QStyleOptionHeader& title, const QRect& button, int logicalIndex) const
{
    QStyleOptionHeader b = title;
    b.rect = button;
    b.text.clear();
    b.sortIndicator = QStyleOptionHeader::None;
    b.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_HeaderSection, &b, painter, this);
    // Drawn here rather than by the style, which may draw a small arrow nobody sees: a dark
    // arrow pointing down, or, while the column is filtered, a funnel on the highlight colour.
    const DataGridModel* m = gridModel();
    const bool filtered = m && m->columnFilter(logicalIndex).kind != DataGridModel::ColumnFilter::None;
    const QPointF centre = QRectF(button).center();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (filtered) {
        painter->fillRect(button.adjusted(1, 1, -1, -1), palette().color(QPalette::Highlight));
        painter->setBrush(palette().color(QPalette::HighlightedText));
        const QPointF funnel[] = {centre + QPointF(-5, -4), centre + QPointF(5, -4), centre + QPointF(1, 1),
                                  centre + QPointF(1, 5),   centre + QPointF(-1, 5), centre + QPointF(-1, 1)};
        painter->drawPolygon(funnel, 6);
    } else {
        painter->setBrush(palette().color(QPalette::ButtonText));
        const QPointF arrow[] = {centre + QPointF(-4, -2), centre + QPointF(4, -2), centre + QPointF(0, 3)};
        painter->drawPolygon(arrow, 3);
    }
}

QSize DataGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Any title may get a sort arrow, which the style draws in the title's own room: the room
    // Qt's header adds for the arrow when it shows sort indicators itself.
    if (!isSortIndicatorShown())
        size.rwidth() += size.height() + style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    if (m_filterButtons)
        size.rwidth() += FilterButtonWidth;
    return size;
}

void DataGridHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    const int section = logicalIndexAt(pos);
    if (event->button() == Qt::LeftButton && section >= 0 && filterButtonRect(section).contains(pos)) {
        event->accept();
        Q_EMIT filterButtonClicked(section);
        return;
    }
    // Presses on a section's edge resize it; only a press inside a title is a click.
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    m_pressed = -1;
    if (event->button() == Qt::LeftButton && section >= 0) {
        const int left = sectionViewportPosition(section);
        const int right = left + sectionSize(section);
        const int x = pos.x();
        if (x > left + grip && x < right - grip) {
            m_pressed = section;
            m_modifiers = event->modifiers();
            viewport()->update();
        }
    }
    QHeaderView::mousePressEvent(event);
}

void DataGridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    const int pressed = m_pressed;
    m_pressed = -1;
    viewport()->update();
    if (pressed >= 0 && event->button() == Qt::LeftButton && logicalIndexAt(event->pos()) == pressed)
        Q_EMIT titleClicked(pressed, m_modifiers);
}

void DataGridHeader::mouseMoveEvent(QMouseEvent* event)
{
    const int hover = logicalIndexAt(event->pos());
    if (hover != m_hover) {
        m_hover = hover;
        viewport()->update();
    }
    QHeaderView::mouseMoveEvent(event);
}

void DataGridHeader::leaveEvent(QEvent* event)
{
    m_hover = -1;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}
