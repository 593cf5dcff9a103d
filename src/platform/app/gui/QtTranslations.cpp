#include "QtTranslations.h"

#include "ModuleLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QStringList QtTranslations::folders()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    // Beside the module first: a plant's copy of Qt has no folder of its own, and the host program
    // may lie elsewhere.
    const QString translations = QStringLiteral("translations");
    return {QDir(ModuleLocation::directory()).filePath(translations), qtFolder,
            QDir(QCoreApplication::applicationDirPath()).filePath(translations)};
}

QtTranslations::QtTranslations(const QLocale& locale)
{
    if (!QCoreApplication::instance())
        return;
    // qtbase holds the texts of the widgets, the dialogs and the print support.
    for (const QString& folder : folders()) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) && QCoreApplication::installTranslator(translator.get())) {
            m_installed.push_back(std::move(translator));
            return;
        }
    }
}

QtTranslations::~QtTranslations()
{
    if (!QCoreApplication::instance())
        return;
    for (const auto& translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
}
