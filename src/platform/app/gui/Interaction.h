#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

class QDialog;
class QFileDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

// The one way the module talks to the person in front of it: message boxes, modal windows,
// the print dialog and the file dialog. Production code calls current(); tests install a
// ScopedInteraction, which answers every call without a screen and records the messages.
class Interaction
{
public:
    virtual ~Interaction();

    static Interaction& current();

    // The application's error box, a warning and an information box, each with one OK button
    // and titled by its kind: "Erro", "Aviso", "Informação".
    virtual void error(QWidget* parent, const QString& text);
    virtual void warning(QWidget* parent, const QString& text);
    virtual void information(QWidget* parent, const QString& text);
    // Shows a window modally and returns its result when it closes.
    virtual int runModal(QDialog* dialog);
    // The print dialog on a printer; false when the user cancels.
    virtual bool printDialog(QPrinter& printer, QWidget* parent);
    // A file name to save to; empty when the user cancels.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter);

    // The dialogs the calls above show, built as they are shown. A box is titled in Portuguese
    // by what it tells ("Erro", "Atenção", "Informação"), not with the program's file name.
    static std::unique_ptr<QMessageBox> messageBox(QMessageBox::Icon icon, QWidget* parent, const QString& text);
    static std::unique_ptr<QPrintDialog> printDialogOf(QPrinter& printer, QWidget* parent);
    static std::unique_ptr<QFileDialog> saveDialog(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter);

protected:
    // The interaction in force before this one; a replacement installs itself over it.
    static Interaction* install(Interaction* interaction);

private:
    // Every modal window, as a modal window is shown inside a native host: owned by the host's
    // active window when it has no parent, the host's windows disabled while it is open.
    static int showModal(QDialog* dialog);
};
