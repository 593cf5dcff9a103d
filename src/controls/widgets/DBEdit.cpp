#include "DBEdit.h"

#include "ApplicationErrors.h"
#include "DataSource.h"
#include "EditKeys.h"
#include "Field.h"
#include "GuardedConnect.h"
#include "RowSet.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopeGuard>

int DBEdit::s_takingBack = 0;

DBEdit::TakingFocusBack::TakingFocusBack()
{
    ++s_takingBack;
}

DBEdit::TakingFocusBack::~TakingFocusBack()
{
    --s_takingBack;
}

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent)
{
    guardedConnect(this, &QLineEdit::textEdited, this, [this] { textWasEdited(); });
}

DBEdit::~DBEdit()
{
    if (m_dataSource)
        m_dataSource->removeRecordWriter(this);
}

void DBEdit::setDataSource(DataSource* source)
{
    if (source == m_dataSource)
        return;
    if (m_dataSource) {
        disconnect(m_dataSource, nullptr, this, nullptr);
        m_dataSource->removeRecordWriter(this);
    }
    m_dataSource = source;
    if (source) {
        guardedConnect(source, &DataSource::dataChanged, this, [this](int fieldIndex) { dataChanged(fieldIndex); });
        guardedConnect(source, &DataSource::stateChanged, this, [this] {
            // Leaving edit by a cancel or a post shows the field as stored.
            if (!editing() && !m_updating)
                reset();
        });
        source->addRecordWriter(this, [this] { updateRecord(); });
    }
    reset();
}

void DBEdit::setDataField(const QString& name)
{
    m_dataField = name;
    reset();
}

Field* DBEdit::field() const
{
    RowSet* rows = m_dataSource ? m_dataSource->dataSet() : nullptr;
    if (!rows || !rows->isActive() || m_dataField.isEmpty())
        return nullptr;
    return rows->findField(m_dataField);
}

bool DBEdit::editing() const
{
    return m_dataSource && m_dataSource->state() == RowSet::State::Edit;
}

bool DBEdit::startEdit()
{
    if (!field())
        return false;
    m_dataSource->edit();
    return editing();
}

void DBEdit::reset()
{
    const Field* f = field();
    if (!f) {
        setMaxLength(32767);
        setText(QString());
        return;
    }
    // A text longer than the field could not be stored whole.
    setMaxLength(f->dataType() == FieldType::String && f->size() > 0 ? f->size() : 32767);
    setText(f->text(m_dataSource->dataSet()->value(f->index())));
}

void DBEdit::dataChanged(int fieldIndex)
{
    if (m_updating)
        return;
    const Field* f = field();
    if (fieldIndex < 0 || !f || f->index() == fieldIndex)
        reset();
}

void DBEdit::updateRecord()
{
    const Field* f = field();
    if (!f || !isModified())
        return;
    const QVariant value = f->valueFromText(text());
    {
        m_updating = true;
        const auto updated = qScopeGuard([this] { m_updating = false; });
        m_dataSource->dataSet()->setValue(f->index(), value);
    }
    setModified(false);
}

void DBEdit::textWasEdited()
{
    // Undo, a drop or a menu command changed the text: the row must take it, or it is undone.
    if (editing())
        return;
    auto undo = qScopeGuard([this] { reset(); });
    const bool started = startEdit();
    undo.dismiss();
    if (!started)
        reset();
}

void DBEdit::beep()
{
    Q_EMIT beeped();
    QApplication::beep();
}

QChar DBEdit::KeyPress(QChar key)
{
    Q_EMIT keyPressed(key);
    const ushort code = key.unicode();
    if (code >= 32 && key.isPrint()) {
        const Field* f = field();
        if (f && !f->isValidChar(key)) {
            beep();
            return QChar();
        }
    }
    if (code == 27) {
        reset();
        selectAll();
        return QChar();
    }
    // Backspace, paste, cut and printable characters change the text: the row must be in edit.
    if ((code == 8 || code == 22 || code == 24 || (code >= 32 && key.isPrint())) && !startEdit())
        return QChar();
    return key;
}

void DBEdit::deliver(QChar key)
{
    switch (key.unicode()) {
    case 0:
    case 13:
    case 27: return;
    case 3: copy(); return;
    case 22: paste(); return;
    case 24: cut(); return;
    case 8: backspace(); return;
    default: insert(QString(key));
    }
}

void DBEdit::typeChar(QChar key)
{
    deliver(KeyPress(key));
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    const QChar key = EditKeys::charOf(event);
    if (key.isNull()) {
        // Other keys (arrows, Home, Delete, undo) go to the edit as they are; a change of the
        // text they make puts the row into edit, or is undone.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key.unicode() == 27 && !field()) {
        // Nothing to put back: Escape is the window's (a dialog's cancel).
        event->ignore();
        return;
    }
    event->accept();
    // Starting the edit can fail (an empty row set): the error box, and nothing typed.
    ApplicationErrors::guard([this, key, event] {
        const QChar typed = KeyPress(key);
        if (key.unicode() == 13 && typed == key) {
            // Enter goes on to the window (default button, next control).
            QLineEdit::keyPressEvent(event);
            return;
        }
        deliver(typed);
    });
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Text committed by an input method (dead keys, compose) is typed like keys, through the
    // same steps; only the composition in progress goes to the edit as it is.
    const QString committed = event->commitString();
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    event->accept();
    ApplicationErrors::guard([this, &committed] {
        for (const QChar c : committed)
            typeChar(c);
    });
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (s_takingBack == 0)
        m_entered = true;
}

void DBEdit::takeFocusBack()
{
    TakingFocusBack takingBack;
    setFocus(Qt::OtherFocusReason);
    m_entered = true;
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return; // the window lost activation, or a menu opened: the user is still in the edit
    if (s_takingBack > 0) {
        // Another edit took the focus back before this one was really entered.
        m_entered = false;
        return;
    }
    if (!m_entered)
        return;
    m_entered = false;
    ApplicationErrors::guard([this] { DoExit(); });
}

void DBEdit::DoExit()
{
    // A value the row refused stays selected, and the person is back in the edit to correct it.
    auto giveBack = qScopeGuard([this] {
        selectAll();
        takeFocusBack();
    });
    updateRecord();
    giveBack.dismiss();
    m_exitHandler(this);
}
