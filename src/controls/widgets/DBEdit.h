#pragma once

#include "DataSource.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>

class Field;

// An edit bound to one field of a row set through a data source. It shows the field's value in
// the current row; a typed character first goes through OnKeyPress, is refused with a beep when
// the field does not take it, and puts the row into edit through the data source (which does
// that only when its automatic editing is on; otherwise nothing is typed). Escape shows the
// field's value again. Leaving the edit writes the text into the field, then fires OnExit; a
// text the field refuses keeps the user in the edit with the text selected, and the error goes
// to the application's error box. A post of the row also writes a pending text first.
//
// Leaving means the focus went to another control (Tab, a click, a command taking the focus
// off the edit); the window losing activation, a popup menu or a message box is not leaving.
class DBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(DataSource* source);
    const QString& dataField() const { return m_dataField; }
    void setDataField(const QString& name);
    // The field of the data source's row set that dataField names; null while the edit is not
    // bound or the row set is closed or has no such field. Look it up when needed: a row set
    // opened again has new fields.
    Field* field() const;

    // Whether the bound row set is in edit, so that what is typed can be written.
    bool editing() const;
    // The data source's edit command; true when the row set is in edit afterwards.
    bool startEdit();
    // Shows the field's value in the current row again (empty when unbound); what was typed
    // since is dropped.
    void reset();
    // Writes the text into the field when the user changed it since it was shown; a text the
    // field cannot take throws ConversionError and the text stays.
    void updateRecord();

    // The steps a typed character runs through; returns the character then typed, or
    // character 0 for none. Characters 3, 22 and 24 stand for copy, paste and cut, 8 for
    // Backspace, 13 for Enter, 27 for Escape.
    virtual QChar KeyPress(QChar key);
    // Types a character as the keyboard would: the steps, then the edit's own handling.
    void typeChar(QChar key);
    // What leaving the edit does: writes the field (a failure selects the text, takes the
    // focus back and passes the error on), then fires OnExit.
    virtual void DoExit();
    // What leaving the edit runs in place of OnExit. By default it fires OnExit; a component that
    // hooks the edit (the search button on its code edit) puts its own handler here and calls
    // the one it replaced when it should, as with a form's exit handler.
    using ExitHandler = std::function<void(QObject* Sender)>;
    ExitHandler exitHandler() const { return m_exitHandler; }
    void setExitHandler(ExitHandler handler) { m_exitHandler = std::move(handler); }

Q_SIGNALS:
    void keyPressed(QChar& key); // OnKeyPress: may change the key or set it to character 0
    void exited();               // OnExit
    void beeped();               // the default system beep sounded

protected:
    // While one lives, focus moving because an edit takes the focus back (and any box shown
    // for it) is neither entering nor leaving for the other data-aware edits.
    class TakingFocusBack
    {
    public:
        TakingFocusBack();
        ~TakingFocusBack();
        TakingFocusBack(const TakingFocusBack&) = delete;
        TakingFocusBack& operator=(const TakingFocusBack&) = delete;
    };

    // Puts the focus back into the edit while it is being left.
    void takeFocusBack();
    void beep();

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void dataChanged(int fieldIndex);
    void textWasEdited();
    void deliver(QChar key);

    QPointer<DataSource> m_dataSource;
    QString m_dataField;
    bool m_updating = false; // writing the field: its change notice is our own
    bool m_entered = false;  // the user is in the edit; activation changes keep it so
    ExitHandler m_exitHandler = [this](QObject*) { Q_EMIT exited(); };
    static int s_takingBack;
};
