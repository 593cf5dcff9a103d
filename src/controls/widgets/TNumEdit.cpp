#include "TNumEdit.h"

#include "ApplicationErrors.h"
#include "EditKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    setValue(0);
}

void TNumEdit::SetAlignment(Qt::Alignment alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    QLineEdit::setAlignment(alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::setDecimals(int decimals)
{
    const double value = Value();
    FDecimals = decimals;
    setValue(value);
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

double TNumEdit::TextToValue(const QString& text)
{
    const QChar separator = decimalSeparator();
    QString accumulator = QStringLiteral("0");
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c == separator && !hasSeparator) {
            accumulator += QLatin1Char('.');
            hasSeparator = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            accumulator += c;
        }
    }
    const double value = accumulator.toDouble(); // "0.", a separator without digits, reads as 0
    // The locale may write its own minus sign (U+2212 in some); the edit types "-".
    const bool negative = text.startsWith(QLatin1Char('-')) || text.startsWith(QLocale().negativeSign());
    if (accumulator != QLatin1String("0") && negative)
        return -value;
    return value;
}

QString TNumEdit::fixedText(double value) const
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', FDecimals);
}

QString TNumEdit::groupedText(double value) const
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', FDecimals);
}

double TNumEdit::Value() const
{
    return TextToValue(text());
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::paintedText() const
{
    return FShowSeparator ? groupedText(Value()) : fixedText(Value());
}

int TNumEdit::paintedTextStart(int textWidth) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int leftMargin = r.left() + textMargins().left();
    if (FAlignment & Qt::AlignLeft)
        return leftMargin;
    if (FAlignment & Qt::AlignRight)
        return r.right() - textWidth - textMargins().left() - 1;
    return (r.left() + r.right() - textWidth) / 2;
}

bool TNumEdit::allSelected() const
{
    return selectedText().size() == text().size();
}

void TNumEdit::beep()
{
    Q_EMIT beeped();
    QApplication::beep();
}

void TNumEdit::FilterKey(QChar& key)
{
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = decimalSeparator();
    const ushort code = key.unicode();
    bool accepted = code <= 63
        && (code == 3 || code == 8 || code == 22 || code == 24 || key == QLatin1Char(',') || key == QLatin1Char('-')
            || key == QLatin1Char('.') || (key >= QLatin1Char('0') && key <= QLatin1Char('9')));
    // Nothing can be typed in front of a leading minus sign. Asked of the text, not of the value:
    // "-" and "-0" are worth 0, and a digit typed in front would give "2-0".
    accepted = accepted && (!text().startsWith(QLatin1Char('-')) || cursorPosition() != 0 || hasSelectedText() || key == QLatin1Char('-'));
    if (key == decimalSeparator() && FDecimals == 0)
        accepted = false;
    if (!accepted) {
        beep();
        key = QChar();
    }
}

void TNumEdit::ToggleSign(QChar& key)
{
    if (allSelected())
        return;
    const int caret = cursorPosition();
    const int length = int(text().size());
    const double value = Value();
    if (value > 0)
        setText(QLatin1Char('-') + text());
    else if (value < 0)
        setText(text().mid(1));
    setCursorPosition(caret + int(text().size()) - length);
    key = QChar();
}

void TNumEdit::HandleDecimalSeparator(QChar& key)
{
    const QString t = text();
    const int at = int(t.indexOf(decimalSeparator()));
    if (at >= 0 && !allSelected()) {
        setCursorPosition(at + 1);
        key = QChar();
        return;
    }
    const int caret = cursorPosition();
    if (!allSelected() && caret + FDecimals < t.size()) {
        setText(t.left(caret + FDecimals));
        setCursorPosition(caret);
    }
}

void TNumEdit::LimitDecimals(QChar& key)
{
    const QString t = text();
    const int p = int(t.indexOf(decimalSeparator())) + 1; // 1-based; 0 when none
    const int caret = cursorPosition();
    if (p == 0 || caret < p || t.size() - p < FDecimals || hasSelectedText() || key.unicode() == 8)
        return;
    if (caret < t.size()) {
        setText(t.left(t.size() - 1));
        setCursorPosition(caret);
    } else {
        beep();
        key = QChar();
    }
}

QChar TNumEdit::KeyPress(QChar key)
{
    Q_EMIT keyPressed(key);
    if (!key.isNull())
        FilterKey(key);
    if (key == QLatin1Char('-'))
        ToggleSign(key);
    if (!key.isNull() && key == decimalSeparator())
        HandleDecimalSeparator(key);
    if (!key.isNull())
        LimitDecimals(key);
    return key;
}

void TNumEdit::deliver(QChar key)
{
    switch (key.unicode()) {
    case 0: return;
    case 3: copy(); return;
    case 22: paste(); return;
    case 24: cut(); return;
    case 8:
        backspace();
        return;
    default:
        insert(QString(key));
    }
}

void TNumEdit::typeChar(QChar key)
{
    deliver(KeyPress(key));
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    const QChar key = EditKeys::charOf(event);
    if (key.isNull() || key.unicode() == 13 || key.unicode() == 27) {
        // Keys that type nothing (arrows, Home, Delete, Enter, Escape) go to the edit as they are.
        QLineEdit::keyPressEvent(event);
        return;
    }
    typeChar(key);
    event->accept();
}

namespace {
// Focus that goes away with the window's activation (another window, a dialog, a popup menu)
// comes back to the same control: the user never left it.
bool leavesWithTheWindow(const QFocusEvent* event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}
} // namespace

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    if (FSuspended) {
        FSuspended = false;
        QLineEdit::focusInEvent(event);
        return;
    }
    setText(fixedText(Value()));
    QLineEdit::focusInEvent(event);
    // A click gives the focus before the press arrives: the press must not undo the selection.
    FSelectOnClick = event->reason() == Qt::MouseFocusReason;
    Q_EMIT entered();
    selectAll();
}

bool TNumEdit::CheckRange()
{
    const double value = Value();
    if ((FMinValue == 0 && FMaxValue == 0) || (FMinValue <= value && value <= FMaxValue))
        return true;
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        beep();
    selectAll();
    // The focus stays: take it back once the change that moved it is done.
    QTimer::singleShot(0, this, [this] { setFocus(); });
    return false;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    FSelectOnClick = false;
    if (leavesWithTheWindow(event)) {
        FSuspended = true;
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (!CheckRange()) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    QLineEdit::focusOutEvent(event);
    update();
    ApplicationErrors::guard([this] { m_exitHandler(this); });
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (FSelectOnClick)
        selectAll();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (FSelectOnClick) {
        FSelectOnClick = false;
        selectAll();
    }
}

void TNumEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Text committed by an input method (dead keys, compose) is typed like keys, through the
    // same steps; only the composition in progress goes to the edit as it is.
    const QString committed = event->commitString();
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    for (const QChar c : committed)
        typeChar(c);
    event->accept();
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Without the focus, the control draws its frame and the formatted number itself.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QString shown = paintedText();
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(QPalette::Text) : palette().color(QPalette::Disabled, QPalette::Text));
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int x = paintedTextStart(fontMetrics().horizontalAdvance(shown));
    painter.setClipRect(contents);
    painter.drawText(QRect(x, contents.top(), contents.right() - x + 1, contents.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}
