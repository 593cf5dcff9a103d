#include "SearchWidgets.h"

#include "ApplicationErrors.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

QFont SearchWidgets::designFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QFrame* SearchWidgets::panel(QWidget* parent, const QString& name)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    return p;
}

QToolButton* SearchWidgets::speedButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setFixedSize(70, 26);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QFrame* SearchWidgets::separator(QWidget* parent, const QString& name, int width)
{
    QFrame* s = panel(parent, name);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
    s->setFixedWidth(width);
    return s;
}

QAction* SearchWidgets::menuItem(QMenu* menu, const QString& name, const QString& caption, const QList<QKeySequence>& keys)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcuts(keys);
    return a;
}

QRadioButton* SearchWidgets::caseOption(QWidget* parent, const QString& name, const QString& caption)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(9);
    font.setBold(true);
    r->setFont(font);
    return r;
}

SearchCase::Mode SearchWidgets::caseMode(const QRadioButton* maiuscula, const QRadioButton* minuscula)
{
    if (maiuscula->isChecked())
        return SearchCase::Maiusculas;
    if (minuscula->isChecked())
        return SearchCase::Minusculas;
    return SearchCase::Identico;
}

const QList<QKeySequence>& SearchWidgets::enterKeys()
{
    static const QList<QKeySequence> keys{QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)};
    return keys;
}

bool SearchWidgets::isEnter(int key)
{
    return key == Qt::Key_Enter || key == Qt::Key_Return;
}

bool SearchWidgets::searchBoxKey(QEvent* event, QAction* localizar, const KeyDown& keyDown)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = isEnter(key->key()) && key->modifiers() == Qt::NoModifier;
    if (event->type() == QEvent::ShortcutOverride) {
        if (!enter)
            return false;
        event->accept();
        return true;
    }
    if (enter && localizar->isEnabled()) {
        localizar->trigger();
        return true;
    }
    int code = key->key();
    ApplicationErrors::guard([&] { keyDown(code, key->modifiers()); });
    return code == 0;
}
