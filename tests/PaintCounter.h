#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events a widget gets (installed as its event filter).
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
