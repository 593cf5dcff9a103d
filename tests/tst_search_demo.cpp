// The search demo's window on a demo database: its controls are there by name, a typed product
// code is described, the document edits check their numbers, and each module-wide dialog
// answers into its label.

#include "DemoDatabase.h"
#include "DeploymentSettings.h"
#include "LoadedModule.h"
#include "OffscreenPlatform.h"
#include "Person.h"
#include "ScopedInteraction.h"
#include "SearchDemoWindow.h"
#include "RowSet.h"
#include "TGlobal_Library.h"
#include "TqvDBEdit.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

class SearchDemoTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LoadedModule> m_module;
    std::unique_ptr<SearchDemoWindow> m_window;

private Q_SLOTS:
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        DemoDatabase::Options options;
        options.directory = m_dir.filePath(QStringLiteral("demo"));
        options.boxes = 100;
        options.date = QDate(2024, 3, 5);
        const DemoDatabase::Summary demo = DemoDatabase::create(options);
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(demo.settingsFile));
        QFile connect(demo.connectFile);
        QVERIFY(connect.open(QIODevice::ReadOnly));
        m_module = std::make_unique<LoadedModule>(connect.readAll());
        m_window = std::make_unique<SearchDemoWindow>(Global_Library->DBXConnection);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_module.reset();
    }

    void controlsByName()
    {
        for (const char* name : {"edtProduto", "qvProduto", "lblDescricao", "cbClassificacao", "edtCPF", "edtCNPJ", "B_PesquisaGlobal7",
                                 "lblPesquisaGlobal7", "B_PesquisaGlobal7Report", "lblPesquisaGlobal7Report", "B_PesquisaGlobal7Multi",
                                 "lblPesquisaGlobal7Multi"})
            QVERIFY2(m_window->findChild<QWidget*>(QLatin1String(name)), name);
    }

    void typedProductCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::newRow("a product of the classification") << "102" << "PICANHA BOVINA RESFRIADA";
        QTest::newRow("a product of the other one") << "105" << "...Não Encontrado";
    }

    void typedProductCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, description);
        ScopedInteraction interaction;
        m_window->edtProduto->clear();
        m_window->edtProduto->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), m_window->edtProduto);
        Person::type(code);
        Person::press(Qt::Key_Tab);
        QCOMPARE(m_window->lblDescricao->text(), description);
    }

    void documentChecked()
    {
        ScopedInteraction interaction;
        m_window->edtProduto->clear(); // a code not found would keep the user there
        m_window->edtCPF->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_window->edtCPF));
        Person::press(QKeySequence(QKeySequence::SelectAll));
        Person::type(QStringLiteral("123.456.789-00"));
        Person::press(Qt::Key_Tab);
        QCOMPARE(interaction.texts(ScopedInteraction::Box::Warning), QStringList{"O CPF Informado é Inválido !"});
        QCOMPARE(m_window->cdsDocumentos->value(QStringLiteral("CPF")).toString(), QStringLiteral("123.456.789-00"));
    }

    void moduleDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::newRow("global search") << "B_PesquisaGlobal7" << "lblPesquisaGlobal7";
        QTest::newRow("active flag") << "B_PesquisaGlobal7Report" << "lblPesquisaGlobal7Report";
        QTest::newRow("multi-select") << "B_PesquisaGlobal7Multi" << "lblPesquisaGlobal7Multi";
    }

    void moduleDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, label);
        ScopedInteraction interaction;
        int rows = -1;
        interaction.onModal = [&rows](QDialog* d) {
            auto* grid = d->findChild<QTableView*>();
            rows = grid && grid->model() ? grid->model()->rowCount() : -1;
            return int(QDialog::Rejected);
        };
        Person::click(m_window->findChild<QPushButton*>(button));
        QCOMPARE(interaction.texts(ScopedInteraction::Box::Error).join(" | "), QString());
        QVERIFY2(rows > 0, qPrintable(QString::number(rows)));
        QCOMPARE(m_window->findChild<QLabel*>(label)->text(), QStringLiteral("(cancelado)"));
    }
};

QTEST_MAIN(SearchDemoTest)
#include "tst_search_demo.moc"
