#include "HostWindow.h"

#include "ModuleApplication.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

#if defined(Q_OS_WIN)
// A native window of Qt's own (the module's windows, or a Qt host's).
bool isQtWindow(HWND window)
{
    const QList<QWindow*> windows = QGuiApplication::allWindows();
    for (QWindow* w : windows) {
        if (w->handle() && reinterpret_cast<HWND>(w->winId()) == window)
            return true;
    }
    return false;
}

// The invisible native child of `host` that the module's windows take as their parent, one per
// host window; the application object frees them with the module's windows.
QWidget* anchorIn(HWND host)
{
    const QString name = QStringLiteral("HostWindowAnchor");
    // To Qt each one is a top-level widget.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (widget->objectName() == name && GetParent(reinterpret_cast<HWND>(widget->winId())) == host)
            return widget;
    }
    auto* anchor = new QWidget;
    anchor->setObjectName(name);
    anchor->setAttribute(Qt::WA_NativeWindow);
    const HWND own = reinterpret_cast<HWND>(anchor->winId());
    // A child window, not a top-level one: Qt walks from a window's transient parent up through
    // child windows to the top-level one, and makes that the owner.
    SetWindowLongW(own, GWL_STYLE, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    QWindow* window = anchor->windowHandle();
    window->setProperty("_q_embedded_native_parent_handle", QVariant::fromValue(WId(host)));
    SetParent(own, host);
    window->setFlags(Qt::FramelessWindowHint);
    QEvent embedding(QEvent::EmbeddingControl);
    QCoreApplication::sendEvent(anchor, &embedding);
    ModuleApplication::adopt(anchor);
    return anchor;
}

// Windows come in z-order, the topmost first.
BOOL CALLBACK topmostHostWindow(HWND window, LPARAM found)
{
    if (!IsWindowVisible(window) || isQtWindow(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

BOOL CALLBACK disableHostWindow(HWND window, LPARAM disabled)
{
    if (IsWindowVisible(window) && IsWindowEnabled(window) && !isQtWindow(window)) {
        EnableWindow(window, FALSE);
        reinterpret_cast<std::vector<void*>*>(disabled)->push_back(window);
    }
    return TRUE;
}
#endif

} // namespace

void HostWindow::ownByHost(QWidget* window)
{
#if defined(Q_OS_WIN)
    if (window->parentWidget())
        return;
    // The active window may be one of the module's, itself owned by the host's. A host that is
    // not the foreground program has none: then its topmost window.
    HWND host = GetActiveWindow();
    if (!host)
        EnumThreadWindows(GetCurrentThreadId(), topmostHostWindow, reinterpret_cast<LPARAM>(&host));
    if (host)
        host = GetAncestor(host, GA_ROOTOWNER);
    if (!host || isQtWindow(host))
        return;
    window->setParent(anchorIn(host), window->windowFlags());
#else
    Q_UNUSED(window)
#endif
}

HostWindow::HostWindow(QDialog* dialog)
{
#if defined(Q_OS_WIN)
    // As a Windows modal dialog disables its owner: every window of the host on this thread,
    // Qt's own being blocked by Qt.
    EnumThreadWindows(GetCurrentThreadId(), disableHostWindow, reinterpret_cast<LPARAM>(&m_disabled));
    dialog->winId();
    // Before the dialog's native window hides: the system then activates its enabled owner.
    connect(dialog->windowHandle(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            enableAgain();
    });
#else
    Q_UNUSED(dialog)
#endif
}

HostWindow::~HostWindow()
{
    enableAgain();
}

void HostWindow::enableAgain()
{
#if defined(Q_OS_WIN)
    for (void* window : m_disabled) {
        if (IsWindow(static_cast<HWND>(window)))
            EnableWindow(static_cast<HWND>(window), TRUE);
    }
#endif
    m_disabled.clear();
}
