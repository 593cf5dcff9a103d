#pragma once

#include <QDateEdit>

// A date edit (date only, typed through its mask) that can also be empty: cleared, it holds no
// calendar date.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);

    bool isCleared() const { return date() == minimumDate(); }
    void clearDate() { setDate(minimumDate()); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Tab leaves the control, as the window's tab order says; the arrows and typing move between
    // day, month and year.
    bool focusNextPrevChild(bool next) override;

private:
    bool m_selectOnPress = false; // the focus came with a click still to be seen
};
