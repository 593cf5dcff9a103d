#pragma once

#include <QLocale>
#include <QString>
#include <memory>
#include <vector>

class QTranslator;

// Qt's own texts (the file and print dialogs, the message box buttons) in the user's language,
// for as long as it lives: installed into the running application on creation, removed again
// on destruction. Made by whoever made the application object; a host that runs its own keeps
// its own translators and the module adds none.
class QtTranslations
{
public:
    explicit QtTranslations(const QLocale& locale = QLocale::system());
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // False when no translation of Qt's texts for the language was found (English stays).
    bool isLoaded() const { return !m_installed.empty(); }
    // Where Qt's translation files are looked for: Qt's own folder, then "translations"
    // beside the program (where a Windows installation puts them).
    static QStringList folders();

private:
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};
