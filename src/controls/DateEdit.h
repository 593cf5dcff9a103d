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
};
