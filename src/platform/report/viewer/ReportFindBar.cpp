#include "ReportFindBar.h"

#include "ApplicationErrors.h"
#include "GuardedConnect.h"
#include "ReportViewer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

const QString ReportFindBar::DefaultText = QStringLiteral("<FindText>");

namespace {
QToolButton* barButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

ReportFindBar::ReportFindBar(ReportViewer* viewer, QWidget* parent)
    : QFrame(parent)
    , FindText(new QLineEdit(this))
    , B_Proximo(barButton(this, QStringLiteral("B_Proximo"), QStringLiteral("Próximo"), QStringLiteral("Próxima ocorrência (Enter)")))
    , B_Anterior(barButton(this, QStringLiteral("B_Anterior"), QStringLiteral("Anterior"), QStringLiteral("Ocorrência anterior (Shift+Enter)")))
    , B_Fecha(barButton(this, QStringLiteral("B_Fecha"), QStringLiteral("×"), QStringLiteral("Fechar a busca")))
    , m_viewer(viewer)
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameShape(QFrame::StyledPanel);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setMinimumWidth(240);
    auto* label = new QLabel(QStringLiteral("Localizar:"), this);
    label->setObjectName(QStringLiteral("L_Localizar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(label);
    layout->addWidget(FindText);
    layout->addWidget(B_Anterior);
    layout->addWidget(B_Proximo);
    layout->addStretch();
    layout->addWidget(B_Fecha);
    FindText->installEventFilter(this);
    guardedConnect(B_Proximo, &QToolButton::clicked, this, [this] { findNext(); });
    guardedConnect(B_Anterior, &QToolButton::clicked, this, [this] { findPrevious(); });
    guardedConnect(B_Fecha, &QToolButton::clicked, this, [this] { dismiss(); });
    hide();
}

void ReportFindBar::open()
{
    if (FindText->text().isEmpty())
        FindText->setText(DefaultText);
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != FindText)
        m_returnFocus = focused;
    show();
    FindText->setFocus(Qt::ShortcutFocusReason);
    FindText->selectAll();
}

void ReportFindBar::dismiss()
{
    hide();
    m_viewer->endSearch();
    if (m_returnFocus && m_returnFocus->isVisible())
        m_returnFocus->setFocus(Qt::ShortcutFocusReason);
}

void ReportFindBar::findNext()
{
    m_viewer->findNext(FindText->text());
}

void ReportFindBar::findPrevious()
{
    m_viewer->findPrevious(FindText->text());
}

bool ReportFindBar::eventFilter(QObject* watched, QEvent* event)
{
    const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
                        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (watched == FindText && escape) {
        // The bar claims Esc before the window's own Esc shortcut (close) sees it.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            dismiss();
        return true;
    }
    if (watched == FindText && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool backward = key->modifiers() & Qt::ShiftModifier;
            ApplicationErrors::guard([&] { backward ? findPrevious() : findNext(); });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
