#include "ScopedInteraction.h"

#include <QDialog>
#include <QStringList>

ScopedInteraction::ScopedInteraction()
    : m_previous(install(this))
{
}

ScopedInteraction::~ScopedInteraction()
{
    install(m_previous);
}

QStringList ScopedInteraction::texts(Box::Kind kind) const
{
    QStringList list;
    for (const Box& b : boxes) {
        if (b.kind == kind)
            list << b.text;
    }
    return list;
}

void ScopedInteraction::error(QWidget*, const QString& text)
{
    boxes.push_back({Box::Error, text});
}

void ScopedInteraction::warning(QWidget*, const QString& text)
{
    boxes.push_back({Box::Warning, text});
}

void ScopedInteraction::information(QWidget*, const QString& text)
{
    boxes.push_back({Box::Information, text});
}

int ScopedInteraction::runModal(QDialog* dialog)
{
    if (onModal)
        return onModal(dialog);
    dialog->show();
    dialog->reject();
    return dialog->result();
}

bool ScopedInteraction::printDialog(QPrinter& printer, QWidget*)
{
    return onPrint ? onPrint(printer) : false;
}

QString ScopedInteraction::saveFileName(QWidget*, const QString&, const QString& suggested, const QString&)
{
    return onSaveFile ? onSaveFile(suggested) : QString();
}
