#include "DateEdit.h"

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
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // Deleting the whole text clears the date.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && lineEdit()->selectedText() == lineEdit()->text()) {
        clearDate();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
