#include "Interaction.h"

#include "HostWindow.h"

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

std::unique_ptr<QMessageBox> Interaction::messageBox(QMessageBox::Icon icon, QWidget* parent, const QString& text)
{
    const QString title = icon == QMessageBox::Critical ? ErrorTitle : icon == QMessageBox::Warning ? WarningTitle : InformationTitle;
    return std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok, ownerOf(parent));
}

void Interaction::error(QWidget* parent, const QString& text)
{
    showModal(messageBox(QMessageBox::Critical, parent, text).get());
}

void Interaction::warning(QWidget* parent, const QString& text)
{
    showModal(messageBox(QMessageBox::Warning, parent, text).get());
}

void Interaction::information(QWidget* parent, const QString& text)
{
    showModal(messageBox(QMessageBox::Information, parent, text).get());
}

int Interaction::showModal(QDialog* dialog)
{
    HostWindow::ownByHost(dialog);
    const HostWindow hostDisabled(dialog);
    return dialog->exec();
}

int Interaction::runModal(QDialog* dialog)
{
    return showModal(dialog);
}

std::unique_ptr<QPrintDialog> Interaction::printDialogOf(QPrinter& printer, QWidget* parent)
{
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A caller that knows its pages offers exactly them.
    if (printer.toPage() > 0)
        dialog->setMinMax(1, printer.toPage());
    return dialog;
}

bool Interaction::printDialog(QPrinter& printer, QWidget* parent)
{
    return showModal(printDialogOf(printer, parent).get()) == QDialog::Accepted;
}

std::unique_ptr<QFileDialog> Interaction::saveDialog(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    // As QFileDialog::getSaveFileName builds it: the suggestion's folder, its name selected.
    auto dialog = std::make_unique<QFileDialog>(parent, caption, suggested, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    return dialog;
}

QString Interaction::saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    const auto dialog = saveDialog(parent, caption, suggested, filter);
    return showModal(dialog.get()) == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}
