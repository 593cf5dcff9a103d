#pragma once

#include <QKeySequence>
#include <QString>
#include <Qt>

class QWidget;

// Acts on windows as a person does: keys and text arrive at the focused widget (where a real
// key press lands, and where a line edit may claim a shortcut), clicks land at the centre of
// the real widget (which takes the focus before it sees the press), and windows are
// minimised, restored and deactivated by the window system's own events.
class Person
{
public:
    // The widget a key press would reach now; fails the test when there is none.
    static QWidget* focused();
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void press(const QKeySequence& keys);
    static void type(const QString& text);
    // Text committed through an input method (a dead key, compose), not typed key by key.
    static void commit(const QString& text);
    static void click(QWidget* widget);
    static void minimiseAndRestore(QWidget* window);
    // Another window takes the activation, then this one gets it back.
    static void switchAwayAndBack(QWidget* window);
};
