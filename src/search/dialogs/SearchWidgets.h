#pragma once

#include "SearchCase.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <Qt>
#include <functional>

class QAction;
class QEvent;
class QFont;
class QFrame;
class QMenu;
class QRadioButton;
class QToolButton;
class QWidget;

// The parts the module-wide search dialogs are built from: their design font, tool-strip
// buttons, menus and case options, and the Enter key of their search box.
class SearchWidgets
{
public:
    // MS Sans Serif, 11 pixels high; the system's sans serif draws it where it is missing.
    static QFont designFont();
    static QFrame* panel(QWidget* parent, const QString& name);
    // A flat tool-strip button of 70 by 26 pixels. Speed buttons never take the focus.
    static QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption);
    static QFrame* separator(QWidget* parent, const QString& name, int width);
    static QAction* menuItem(QMenu* menu, const QString& name, const QString& caption, const QList<QKeySequence>& keys);
    // A case option in bold Tahoma, 9 pixels high.
    static QRadioButton* caseOption(QWidget* parent, const QString& name, const QString& caption);
    // The first checked option decides: upper case, then lower case, else identical.
    static SearchCase::Mode caseMode(const QRadioButton* maiuscula, const QRadioButton* minuscula);

    // Enter as the menus show it; the main keyboard's Return key works the same.
    static const QList<QKeySequence>& enterKeys();
    static bool isEnter(int key);

    // Key handling of a search box whose own menu command (localizar) takes Enter before the
    // window's OK: the box claims Enter from the window's shortcuts, runs the command when the
    // key arrives, and hands every other key to keyDown, which may consume it by zeroing it.
    // True when the event is consumed.
    using KeyDown = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;
    static bool searchBoxKey(QEvent* event, QAction* localizar, const KeyDown& keyDown);
};
