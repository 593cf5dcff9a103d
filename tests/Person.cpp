#include "Person.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QWidget>
#include <QtTest>

QWidget* Person::focused()
{
    QWidget* widget = QApplication::focusWidget();
    if (!widget)
        qFatal("No widget has the focus: a key press would reach nothing");
    return widget;
}

void Person::press(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
}

void Person::press(const QKeySequence& keys)
{
    QTest::keySequence(focused(), keys);
}

void Person::type(const QString& text)
{
    QTest::keyClicks(focused(), text);
}

void Person::commit(const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(focused(), &event);
}

void Person::click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void Person::minimiseAndRestore(QWidget* window)
{
    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());
    window->showNormal();
    QTRY_VERIFY(!window->isMinimized());
    QTest::qWait(20);
}

void Person::switchAwayAndBack(QWidget* window)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}
