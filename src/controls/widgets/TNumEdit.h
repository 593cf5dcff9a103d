#pragma once

#include "FormatSettings.h"

#include <QLineEdit>
#include <functional>

// A single-line edit for one decimal number. The number lives in the text, kept in a fixed form
// (the process's decimal separator, exactly Decimals digits) while editing; every typed
// character is filtered so that only a well-formed number can be entered; the range is checked
// when the focus leaves; without the focus the control paints the number itself, grouped.
class TNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return FAlignment; }
    // Named apart from QLineEdit::setAlignment, which is not virtual: the edit keeps its own
    // alignment for the text it paints without the focus.
    void SetAlignment(Qt::Alignment alignment);
    int Decimals() const { return FDecimals; }
    void setDecimals(int decimals);
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);
    // Read from the text; writing replaces the text with the fixed form.
    double Value() const;
    void setValue(double value);

    // Called when the range check fails; without it the control beeps.
    std::function<void(QObject* Sender)> OnOutOfRange;
    // What leaving the edit (once the range check passed) runs in place of OnExit, as for the
    // data-aware edit: by default it fires OnExit; the search button hooks a code edit here.
    using ExitHandler = std::function<void(QObject* Sender)>;
    ExitHandler exitHandler() const { return m_exitHandler; }
    void setExitHandler(ExitHandler handler) { m_exitHandler = std::move(handler); }

    // The number read from a text: digits and the first decimal separator count, anything else is
    // skipped; a leading "-" negates a value other than 0.
    static double TextToValue(const QString& text);
    QString fixedText(double value) const;
    QString groupedText(double value) const;
    // What the control paints while it does not have the focus.
    QString paintedText() const;
    // Where that text starts, in pixels from the left of the control, for a text width.
    int paintedTextStart(int textWidth) const;

    // The steps a typed character runs through; returns the character that is then typed, or
    // character 0 for none. Characters 3, 22 and 24 stand for copy, paste and cut, 8 for Backspace.
    QChar KeyPress(QChar key);
    // Types a character as the keyboard would: the steps, then the edit's own handling.
    void typeChar(QChar key);
    // The range check run when the focus leaves; false keeps the focus here.
    bool CheckRange();

    // The separator a typed number takes, the process locale's (FormatSettings).
    static QChar decimalSeparator() { return FormatSettings::decimalSeparator(); }

Q_SIGNALS:
    void keyPressed(QChar& key); // OnKeyPress: may change the key or set it to character 0
    void entered();              // OnEnter
    void exited();               // OnExit, only when the range check passes
    void beeped();               // the default system beep sounded

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FilterKey(QChar& key);
    void ToggleSign(QChar& key);
    void HandleDecimalSeparator(QChar& key);
    void LimitDecimals(QChar& key);
    void beep();
    bool allSelected() const;
    void deliver(QChar key);

    Qt::Alignment FAlignment = Qt::AlignRight;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    bool FSuspended = false;     // the focus left with the window, not to another control
    bool FSelectOnClick = false; // the focus came with a click that is still going on
    ExitHandler m_exitHandler = [this](QObject*) { Q_EMIT exited(); };
};
