#pragma once

#include <QWidget>

// The host system's form that calls a module-wide dialog: shown and active before a call, and
// active again after it, as the window system hands the activation back when a modal dialog
// closes (Qt 5 then activates a reused dialog on its next showing).
class HostForm : public QWidget
{
public:
    // Shown and, unless the window system refuses, active.
    HostForm();
    // Takes the activation back after a call.
    void takeActivationBack();
};
