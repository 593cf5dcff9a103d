#pragma once

#include <QObject>

#include <vector>

class QDialog;
class QWidget;

// The host program's windows, as the module's windows must treat them on Windows, where the
// host is a native program with windows of its own on the same thread:
// - a top-level window of the module is owned by the host's active window, so it stays above
//   it, minimises with it and gets no taskbar button of its own;
// - while a modal window of the module is open, the host's windows take no input, as the owner
//   of a Windows dialog is disabled, and they are enabled again before it hides, so that the
//   system hands activation back to the host.
// Qt does both for its own windows only. Elsewhere there are no native host windows and
// nothing is done.
class HostWindow : public QObject
{
    Q_OBJECT
public:
    // Gives `window`, a top-level window without a parent widget, the host's active window as
    // its owner (or, when a window of the module's is active, the host's window that owns it;
    // when the host is not the foreground program, its topmost window):
    // it becomes a child of an invisible native window inside the host's (the module's
    // application window), which Qt follows up to the host's top-level window. A window of
    // Qt's own at the top, or no window of the host's, leaves it as it is.
    static void ownByHost(QWidget* window);
    // The host's windows disabled until `dialog` hides or this object is gone.
    explicit HostWindow(QDialog* dialog);
    ~HostWindow() override;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

private:
    void enableAgain();

    std::vector<void*> m_disabled; // native window handles
};
