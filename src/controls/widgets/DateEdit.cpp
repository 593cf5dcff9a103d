#include "DateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

DateEdit::DateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    // The minimum date stands for "no date" and shows as an empty box.
    setMinimumDate(QDate(100, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
    lineEdit()->installEventFilter(this);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // Deleting the whole text clears the date.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && lineEdit()->selectedText() == lineEdit()->text()) {
        clearDate();
        return;
    }
    if (isCleared()) {
        // An empty box has no sections to type into or step: it takes today's date with the day
        // selected, so that typed digits fill it from the day on and the arrows start from today.
        const bool digit = event->text().size() == 1 && event->text().at(0).isDigit();
        const bool step = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp ||
                          event->key() == Qt::Key_PageDown;
        if (digit || step) {
            setDate(QDate::currentDate());
            setSelectedSection(QDateTimeEdit::DaySection);
            if (step)
                return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The click that brings the focus selects the day once the text box has placed its cursor,
    // wherever the click fell: the digits of a date typed next fill it from the day on, as in a
    // masked box entered whole, instead of being refused by a full section.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_selectOnPress) {
        m_selectOnPress = false;
        const bool handled = QDateEdit::eventFilter(watched, event);
        setSelectedSection(QDateTimeEdit::DaySection);
        return handled;
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    m_selectOnPress = event->reason() == Qt::MouseFocusReason;
    // Shift+Tab would select the year, where eight typed digits make a year of the day and
    // month ("18122026" giving 17/12/1812): entered from either side, typing starts at the day,
    // so the same digits give the same date whichever way the clerk came in.
    if (event->reason() == Qt::BacktabFocusReason && !isCleared())
        setSelectedSection(QDateTimeEdit::DaySection);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // The date edit's own Tab walks its sections first: three presses to leave it.
    return QWidget::focusNextPrevChild(next);
}
