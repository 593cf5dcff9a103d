#include "HourglassCursor.h"

#include <QApplication>
#include <QCursor>

HourglassCursor::HourglassCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor()
{
    QApplication::restoreOverrideCursor();
}
