#include "ShowTracker.h"

#include <QHideEvent>
#include <QShowEvent>

bool ShowTracker::startsShowing(const QShowEvent*)
{
    if (m_showing)
        return false;
    m_showing = true;
    return true;
}

void ShowTracker::hidden(const QHideEvent* event)
{
    // The window system's own hide events (minimising) are spontaneous; hide() and close() are not.
    if (!event->spontaneous())
        m_showing = false;
}
