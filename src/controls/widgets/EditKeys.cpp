#include "EditKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

QChar EditKeys::charOf(const QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (event->matches(QKeySequence::Copy))
        return QChar(3);
    if (event->matches(QKeySequence::Paste))
        return QChar(22);
    if (event->matches(QKeySequence::Cut))
        return QChar(24);
    if (event->key() == Qt::Key_Backspace && !control)
        return QChar(8);
    if (event->key() == Qt::Key_Escape)
        return QChar(27);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QChar(13);
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && !control)
        return event->text().at(0);
    return QChar();
}
