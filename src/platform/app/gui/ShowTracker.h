#pragma once

class QHideEvent;
class QShowEvent;

// Tells a window's showing apart from Qt's other show events: Qt sends one when a window
// becomes visible and again whenever a minimised window is restored, while a form's show
// handler belongs to the showing alone (restoring must not reset what the user chose).
class ShowTracker
{
public:
    // True when this show event starts a showing of the window.
    bool startsShowing(const QShowEvent* event);
    // Called from the window's hide event: only hiding the window itself ends a showing,
    // minimising it does not.
    void hidden(const QHideEvent* event);

private:
    bool m_showing = false;
};
