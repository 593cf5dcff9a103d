// The numeric edit, keystroke by keystroke, with "," for decimals and "." for thousands.

#include "Person.h"
#include "TNumEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Drives a TNumEdit by direct calls and by simulated keys, clicks, focus moves and input method
// text, then compares its text, caret, signals and value with the expected ones. For the
// table-driven tests, Qt Test calls the method ending in _data first and then runs the method of
// the same name once per row. Each test builds its own edit, so the state they share is the
// default locale, set before the first test. Tests that need the focus first wait for their window
// to be active or exposed, because the window system answers through the event loop.
class NumEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, ahead of the tests. Expected texts such as "1.234,50" hold only
    // under a locale with these separators.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // Caret positions count the characters to the left of the caret, so 0 is the very front. The
    // last column is the number of beeps over all the keys of a row.
    void typing_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("keys"); // "\b" is Backspace
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<int>("beeps");
        // The 9 goes in before the 3, which would give 12,934. The limit of two decimals drops the
        // final 4, leaving 12,93 with the caret after the new digit.
        QTest::newRow("full decimals, caret after the separator: last digit makes room") << 2 << "12,34" << 3 << false << "9" << "12,93" << 4 << 0;
        QTest::newRow("full decimals, caret between the digits") << 2 << "12,34" << 4 << false << "9" << "12,39" << 5 << 0;
        // Here the new digit would itself be the one beyond the limit, so the key is refused with
        // a beep instead of pushing another digit out.
        QTest::newRow("full decimals, caret at the end: refused") << 2 << "12,34" << 5 << false << "5" << "12,34" << 5 << 1;
        QTest::newRow("Backspace at the end deletes the last digit") << 2 << "12,34" << 5 << false << "\b" << "12,3" << 4 << 0;
        QTest::newRow("Backspace between the digits deletes only one") << 2 << "12,34" << 4 << false << "\b" << "12,4" << 3 << 0;
        QTest::newRow("nothing in front of a leading minus") << 2 << "-12" << 0 << false << "3" << "-12" << 0 << 1;
        QTest::newRow("nothing in front of a lone minus") << 2 << "-" << 0 << false << "3" << "-" << 0 << 1;
        QTest::newRow("nothing in front of minus zero") << 2 << "-0" << 0 << false << "3" << "-0" << 0 << 1;
        // The sign goes in at the front although the caret is at 1, and every character moves one
        // place right. The caret becomes 2 so that it still follows the digit 1.
        QTest::newRow("minus toggles the sign, caret stays by its digit") << 2 << "12,50" << 1 << false << "-" << "-12,50" << 2 << 0;
        QTest::newRow("minus again takes it away") << 2 << "-12,50" << 2 << false << "-" << "12,50" << 1 << 0;
        // This key changes nothing but is not a refusal: no beep is expected, unlike the rows with
        // a digit in front of a minus.
        QTest::newRow("minus on zero does nothing") << 2 << "0,00" << 1 << false << "-" << "0,00" << 1 << 0;
        QTest::newRow("minus over a whole selection replaces it") << 2 << "12,50" << 0 << true << "-" << "-" << 1 << 0;
        // A separator after the 1 would make 1,234, which has three decimals, so the 4 is cut.
        QTest::newRow("separator cuts what would exceed the decimals") << 2 << "1234" << 1 << false << "," << "1,23" << 2 << 0;
        QTest::newRow("a point types the decimal separator") << 2 << "12" << 2 << false << "." << "12," << 3 << 0;
        // The existing separator is at index 2, so the caret jumps from 1 to 3 and the text stays
        // the same, without a beep.
        QTest::newRow("a second separator moves the caret past the first") << 2 << "12,3" << 1 << false << "," << "12,3" << 3 << 0;
        QTest::newRow("separator refused without decimals") << 0 << "12" << 2 << false << "." << "12" << 2 << 1;
        // Each refused character beeps on its own, so two keys give two beeps.
        QTest::newRow("letters and symbols refused") << 2 << "12" << 2 << false << "a%" << "12" << 2 << 2;
        QTest::newRow("digits typed in turn") << 2 << "" << 0 << false << "3,5" << "3,5" << 3 << 0;
    }

    // The decimals are set before the text, and the caret after it, since a position only has
    // meaning within the text it counts. Selecting everything comes last, so it overrides the
    // caret column.
    void typing()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(bool, selectAll);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QFETCH(int, caretAfter);
        QFETCH(int, beeps);
        TNumEdit edit;
        edit.setDecimals(decimals);
        edit.setText(text);
        edit.setCursorPosition(caret);
        if (selectAll)
            edit.selectAll();
        // Listening starts after the set-up, so that only beeps caused by the keys are counted.
        QSignalSpy beeped(&edit, &TNumEdit::beeped);
        for (const QChar key : keys)
            edit.typeChar(key);
        QCOMPARE(edit.text(), result);
        QCOMPARE(edit.cursorPosition(), caretAfter);
        QCOMPARE(int(beeped.count()), beeps);
    }

    // Repeats the first typing row with real key events, which shows that the keyboard handler and
    // typeChar agree. Key events go to the focused widget, hence the waits before the first press.
    void keyboardGoesThroughTheSameSteps()
    {
        TNumEdit edit;
        edit.setText(QStringLiteral("12,34"));
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), &edit);
        edit.setCursorPosition(3);
        Person::press(Qt::Key_9);
        QCOMPARE(edit.text(), QStringLiteral("12,93"));
        Person::press(Qt::Key_End);
        Person::press(Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("12,9"));
    }

    void valueFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // The letter and the second separator are dropped while the first separator stays, so the
        // text reads as 12,34.
        QTest::newRow("letters skipped, first separator kept") << "12a,3,4" << 12.34;
        QTest::newRow("leading minus") << "-5" << -5.0;
        // Only a minus in front counts as a sign; this one is dropped and the digits join to 15.
        QTest::newRow("a minus inside is skipped") << "1-5" << 15.0;
        QTest::newRow("a lone minus") << "-" << 0.0;
        QTest::newRow("thousands separators skipped") << "1.234,5" << 1234.5;
        QTest::newRow("separator without digits") << "7," << 7.0;
    }

    void valueFromText()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE compares doubles with a small relative tolerance, so 12.34 need not match to
        // the last bit. An expected zero gets no such slack.
        QCOMPARE(TNumEdit::TextToValue(text), value);
    }

    // Tells the two forms of a number apart: text() has no thousands separators, while
    // paintedText() adds them as long as the separator option is on.
    void fixedAndGroupedForms()
    {
        TNumEdit edit;
        edit.setValue(1234.5);
        QCOMPARE(edit.text(), QStringLiteral("1234,50"));
        QCOMPARE(edit.paintedText(), QStringLiteral("1.234,50"));
        edit.setShowSeparator(false);
        QCOMPARE(edit.paintedText(), QStringLiteral("1234,50"));
        edit.setDecimals(0);
        // Changing the decimals rewrites the text at once, and a half rounds away from zero:
        // 1234,50 becomes 1235.
        QCOMPARE(edit.text(), QStringLiteral("1235"));
        edit.setValue(-0.5); // the value lives in the text: rounded to no decimals
        QCOMPARE(edit.Value(), -1.0);
        edit.setDecimals(1);
        // More decimals do not bring back what rounding removed: the text was already -1, so it
        // becomes -1,0 and not -0,5.
        QCOMPARE(edit.text(), QStringLiteral("-1,0"));
    }

    void rangeCheck_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Both bounds at zero mean that no range is set, so even -99 passes.
        QTest::newRow("no range") << 0.0 << 0.0 << "-99" << true;
        // The bounds themselves belong to the range: 10 passes with a maximum of 10.
        QTest::newRow("inside") << 1.0 << 10.0 << "10" << true;
        QTest::newRow("below") << 1.0 << 10.0 << "0" << false;
        // Once one bound is not zero, a zero in the other is a real limit. 7 is above the maximum
        // of 0, and no number is both at least 5 and at most 0.
        QTest::newRow("only a lower bound accepts nothing") << 5.0 << 0.0 << "7" << false;
    }

    void rangeCheck()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        TNumEdit edit;
        edit.setMinValue(minimum);
        edit.setMaxValue(maximum);
        edit.setText(text);
        int outOfRange = 0;
        // The callback must receive the edit itself as sender. A failing QCOMPARE in here leaves
        // only the lambda, before the count goes up.
        edit.OnOutOfRange = [&](QObject* sender) {
            QCOMPARE(sender, &edit);
            ++outOfRange;
        };
        QCOMPARE(edit.CheckRange(), accepted);
        QCOMPARE(outOfRange, accepted ? 0 : 1);
    }

    // Entering rewrites 0,5 with its full decimals and selects it all. Leaving with 0,50, below
    // the minimum of 1, beeps once, returns the focus and emits no exit; with 3 the same move
    // succeeds.
    void focusSelectsAndAFailedRangeKeepsIt()
    {
        QWidget window;
        auto* edit = new TNumEdit(&window);
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        edit->setMinValue(1);
        edit->setMaxValue(10);
        edit->setText(QStringLiteral("0,5"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy exited(edit, &TNumEdit::exited);
        QSignalSpy beeped(edit, &TNumEdit::beeped);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("0,50"));
        QCOMPARE(edit->selectedText(), QStringLiteral("0,50"));
        other->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(exited.count(), 0);
        QCOMPARE(beeped.count(), 1);
        edit->setText(QStringLiteral("3"));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(exited.count(), 1);
    }

    // Qt gives a clicked control the focus before the press arrives, and the press would put
    // the caret where it landed: the whole number must stay selected, so typing replaces it.
    void aClickIntoTheEditSelectsTheNumber()
    {
        QWidget window;
        auto* other = new QLineEdit(&window);
        auto* edit = new TNumEdit(&window);
        edit->setGeometry(0, 40, 80, 24);
        edit->setDecimals(0);
        edit->setValue(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus has to start elsewhere, so that the click is an entry and not a click inside
        // the edit.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        Person::click(edit);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), QStringLiteral("1"));
        // If the selection were lost, the 3 would join the 1 as 13 or 31 instead of replacing it.
        Person::type(QStringLiteral("3"));
        QCOMPARE(edit->text(), QStringLiteral("3"));
        // Once inside, a click places the caret as usual.
        Person::click(edit);
        QVERIFY(!edit->hasSelectedText());
    }

    // Losing the focus with the window (another window, a dialog, a popup menu) is not
    // leaving the control: no range check, no exit, no new entry when it comes back.
    void theWindowLosingActivationIsNoExit()
    {
        QWidget window;
        auto* edit = new TNumEdit(&window);
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Both spies start once the edit has the focus, so the first entry is not counted.
        QSignalSpy entered(edit, &TNumEdit::entered);
        QSignalSpy exited(edit, &TNumEdit::exited);
        Person::switchAwayAndBack(&window);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(exited.count(), 0);
        QCOMPARE(entered.count(), 0);
        // Moving to another control of the same window is a real exit, which shows that the signal
        // still works after the switch.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(exited.count(), 1);
    }

    // Text from an input method goes through the same steps as typed keys.
    void committedTextIsFilteredLikeTyping()
    {
        QWidget window;
        auto* edit = new TNumEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        Person::type(QStringLiteral("12a,5x"));
        const QString typed = edit->text();
        edit->setValue(0);
        // With the 0 selected, the committed text replaces it and the result can be compared with
        // the typed one.
        edit->selectAll();
        Person::commit(QStringLiteral("12a,5x"));
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->text(), QStringLiteral("12,5"));
        // A committed minus toggles the sign just as the key does, so 12,5 becomes -12,5.
        Person::commit(QStringLiteral("-"));
        QCOMPARE(edit->Value(), -12.5);
    }

    void aLocaleMinusSignReadsBack()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        if (QLocale().negativeSign() != QString(QChar(0x2212))) {
            // QSKIP returns from the test at once, so the locale has to be put back first.
            QLocale::setDefault(saved);
            QSKIP("this Qt's Swedish locale writes an ASCII minus");
        }
        TNumEdit edit;
        edit.setValue(-5.25);
        // The text carries the Unicode minus sign U+2212, not the ASCII hyphen, and Value() must
        // still read it as negative.
        QVERIFY(edit.text().startsWith(QChar(0x2212)));
        QCOMPARE(edit.Value(), -5.25);
        QLocale::setDefault(saved);
    }

    void pageBoxPaintsItsNumberCentred()
    {
        TNumEdit edit;
        edit.resize(34, 24);
        edit.SetAlignment(Qt::AlignHCenter);
        edit.setDecimals(0);
        edit.setValue(1);
        QCOMPARE(edit.text(), QStringLiteral("1"));
        QCOMPARE(edit.paintedText(), QStringLiteral("1"));
        const int width = edit.fontMetrics().horizontalAdvance(QStringLiteral("1"));
        const int start = edit.paintedTextStart(width);
        // Compares the middle of the painted number with the middle of the box, allowing two
        // pixels for rounding. A digit 8 pixels wide in the 34 pixel box would ideally start at
        // 13, as 13 + 4 = 17.
        QVERIFY(qAbs((start + width / 2) - edit.width() / 2) <= 2);
    }
};

QTEST_MAIN(NumEditTest)
#include "tst_numedit.moc"
