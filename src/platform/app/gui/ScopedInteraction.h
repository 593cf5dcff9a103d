#pragma once

#include "Interaction.h"

#include <functional>
#include <vector>

// Answers the module's interaction for as long as it lives, without a screen: boxes are
// recorded instead of shown, and modal windows, the print dialog and the file dialog are
// driven by the functions a test sets. The interaction in force before comes back when it
// is destroyed. Create one per test, on the stack.
class ScopedInteraction : public Interaction
{
public:
    struct Box
    {
        enum Kind { Error, Warning, Information };
        Kind kind;
        QString text;
    };

    ScopedInteraction();
    ~ScopedInteraction() override;
    ScopedInteraction(const ScopedInteraction&) = delete;
    ScopedInteraction& operator=(const ScopedInteraction&) = delete;

    std::vector<Box> boxes;
    // The texts of the boxes of one kind, in the order they came.
    QStringList texts(Box::Kind kind) const;

    // Drives a modal window; by default it is shown and closed at once as cancelled.
    std::function<int(QDialog* dialog)> onModal;
    // Answers the print dialog; by default the user cancels.
    std::function<bool(QPrinter& printer)> onPrint;
    // Answers the file dialog; by default the user cancels.
    std::function<QString(const QString& suggested)> onSaveFile;

    void error(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    int runModal(QDialog* dialog) override;
    bool printDialog(QPrinter& printer, QWidget* parent) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) override;

private:
    Interaction* m_previous;
};
