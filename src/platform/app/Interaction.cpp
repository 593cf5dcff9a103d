#include "Interaction.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {

Interaction*& installed()
{
    static Interaction* interaction = nullptr;
    return interaction;
}

QWidget* ownerOf(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// A box is titled by its kind, as the platform's message dialogs are: an empty title would be
// replaced by the program's name, which tells the person at a plant nothing.
const QString ErrorTitle = QStringLiteral("Erro");
const QString WarningTitle = QStringLiteral("Aviso");
const QString InformationTitle = QStringLiteral("Informação");

} // namespace

Interaction::~Interaction() = default;

Interaction& Interaction::current()
{
    static Interaction real;
    return installed() ? *installed() : real;
}

Interaction* Interaction::install(Interaction* interaction)
{
    Interaction* previous = installed();
    installed() = interaction;
    return previous;
}

void Interaction::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(ownerOf(parent), ErrorTitle, text);
}

void Interaction::warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(ownerOf(parent), WarningTitle, text, QMessageBox::Ok);
}

void Interaction::information(QWidget* parent, const QString& text)
{
    QMessageBox::information(ownerOf(parent), InformationTitle, text, QMessageBox::Ok);
}

int Interaction::runModal(QDialog* dialog)
{
    return dialog->exec();
}

bool Interaction::printDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A caller that knows its pages offers exactly them.
    if (printer.toPage() > 0)
        dialog.setMinMax(1, printer.toPage());
    return dialog.exec() == QDialog::Accepted;
}

QString Interaction::saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}
