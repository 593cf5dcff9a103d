// Qt's own texts in Portuguese where the module made the application object: the message
// boxes, the file dialog and the print dialog a plant user meets.

#include "Interaction.h"
#include "ModuleApplication.h"
#include "QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>
#include <functional>

// How a row of the table reads its text.
using Text = std::function<QString()>;
Q_DECLARE_METATYPE(Text)

class TranslationsTest : public QObject
{
    Q_OBJECT

private:
    static QString saveDialogText(const std::function<QString(QFileDialog&)>& read)
    {
        const auto dialog = Interaction::saveDialog(nullptr, QStringLiteral("Salvar o relatório"), QDir::home().filePath(QStringLiteral("Report.pdf")),
                                                    QStringLiteral("Arquivos PDF (*.pdf)"));
        // Qt's own dialog, the one a system without a native one shows.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        return read(*dialog);
    }

private Q_SLOTS:
    void portugueseTexts_data()
    {
        QTest::addColumn<Text>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("error box title") << Text([] { return Interaction::messageBox(QMessageBox::Critical, nullptr, QStringLiteral("x"))->windowTitle(); })
                                         << QStringLiteral("Erro");
        QTest::newRow("warning box title") << Text([] { return Interaction::messageBox(QMessageBox::Warning, nullptr, QStringLiteral("x"))->windowTitle(); })
                                           << QStringLiteral("Aviso");
        QTest::newRow("information box title")
            << Text([] { return Interaction::messageBox(QMessageBox::Information, nullptr, QStringLiteral("x"))->windowTitle(); })
            << QStringLiteral("Informação");
        QTest::newRow("save dialog: file name") << Text([] {
            return saveDialogText([](QFileDialog& d) { return d.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text(); });
        }) << QStringLiteral("&Nome do arquivo:");
        QTest::newRow("save dialog: look in") << Text([] {
            return saveDialogText([](QFileDialog& d) { return d.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(); });
        }) << QStringLiteral("Procurar em:");
        QTest::newRow("save dialog: save") << Text([] {
            return saveDialogText([](QFileDialog& d) { return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->text(); });
        }) << QStringLiteral("&Salvar");
        QTest::newRow("save dialog: cancel") << Text([] {
            return saveDialogText([](QFileDialog& d) { return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(); });
        }) << QStringLiteral("Cancelar");
        QTest::newRow("print dialog title") << Text([] {
            QPrinter printer;
            return Interaction::printDialogOf(printer, nullptr)->windowTitle();
        }) << QStringLiteral("Imprimir");
    }

    void portugueseTexts()
    {
        QFETCH(Text, text);
        QFETCH(QString, expected);
        const QtTranslations portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY2(portuguese.isLoaded(), qPrintable(QtTranslations::folders().join(QLatin1Char(' '))));
        QCOMPARE(text(), expected);
    }

    // Gone with the object: Qt's English texts come back.
    void removedAgain()
    {
        {
            const QtTranslations portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
            QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
        }
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
    }

    // A host that runs its own application object keeps its own translations: the module
    // adds none of its own.
    void aHostsApplicationKeepsItsOwn()
    {
        ModuleApplication::ensureInstance();
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
