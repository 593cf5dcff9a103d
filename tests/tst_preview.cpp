// The preview window and its viewer: generating once, paging, the page box, the keyboard,
// zoom, shortcuts, printing and closing while pages are still being made.

#include "DataSetProvider.h"
#include "ErrorOf.h"
#include "Person.h"
#include "Query.h"
#include "Report.h"
#include "ReportViewer.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "TCF_Preview7.h"
#include "TNumEdit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QPrinter>
#include <QtTest>

class PreviewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;
    Query m_query;
    DataSetProvider m_provider;
    RowSet m_rows;
    Report m_report;
    int m_runs = 0;
    std::function<void(int row)> m_onRow;

    // Opens a preview of the test report and runs the scenario once every page is made.
    void preview(ScopedInteraction& interaction, const std::function<void(TCF_Preview7&)>& scenario)
    {
        TCF_Preview7 window;
        auto shown = [&](QDialog* dialog) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTRY_VERIFY(window.executed());
            QTRY_VERIFY(!window.ppViewer1->isGenerating());
            scenario(window);
        };
        interaction.onModal = [&](QDialog* dialog) -> int {
            shown(dialog);
            dialog->close();
            return 0;
        };
        window.Execute(&m_report);
        QVERIFY(interaction.texts(ScopedInteraction::Box::Error).isEmpty());
    }

    void preview(const std::function<void(TCF_Preview7&)>& scenario)
    {
        ScopedInteraction interaction;
        preview(interaction, scenario);
    }

    // Pages in a PDF file written by the printer device.
    static int pdfPages(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        int pages = 0;
        for (auto it = page.globalMatch(QString::fromLatin1(file.readAll())); it.hasNext(); it.next())
            ++pages;
        return pages;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        QString sql;
        for (int i = 1; i <= 200; ++i)
            sql += QStringLiteral("INSERT INTO \"tarvo_pec.destino_abate\" VALUES (%1, 'DESTINO %1', 'D');\n").arg(i);
        m_fixture->db().exec(sql);
        m_session = m_fixture->session();
        m_query.setConnection(m_session.get());
        m_query.setSql(QStringLiteral("select id_destino_abate, descricao from tarvo_pec.destino_abate order by 1"));
        m_provider.setDataSet(&m_query);
        m_rows.setProvider(&m_provider);
        m_rows.open();
        // 200 rows of 10 mm: eight pages.
        m_report.header().setHeight(20);
        m_report.header().add(ReportElement::Kind::Label, QStringLiteral("title"), QRectF(0, 0, 100, 5)).text(QStringLiteral("Destinos"));
        m_report.detail().setHeight(10);
        m_report.detail().add(ReportElement::Kind::DBText, QStringLiteral("name"), QRectF(0, 0, 100, 4)).field(QStringLiteral("DESCRICAO"));
        m_report.detail().beforePrint = [this] {
            const int row = m_report.pipeline().position();
            if (row == 0)
                ++m_runs;
            if (m_onRow)
                m_onRow(row);
        };
        m_report.pipeline().setRowSet(&m_rows);
    }

    void generatesOnceAndShowsFirstPage()
    {
        m_runs = 0;
        preview([&](TCF_Preview7& w) {
            QCOMPARE(w.ppViewer1->pageCount(), 8);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 1);
            QCOMPARE(w.NumEdit1->text(), QStringLiteral("1"));
            QCOMPARE(w.ZelvorComboBox1->currentIndex(), 0);
            for (int i = 0; i < 3; ++i) {
                w.ZelvorComboBox1->setFocus();
                w.NumEdit1->setFocus();
                QApplication::processEvents();
            }
            QCOMPARE(w.L_Status->text(), QStringLiteral("Page 1 of 8"));
        });
        QCOMPARE(m_runs, 1);
    }

    void pageBoxFollowsTheViewer()
    {
        preview([](TCF_Preview7& w) {
            w.SpeedButton6Click(w.SpeedButton6);
            QCOMPARE(w.NumEdit1->Value(), 8.0);
            w.SpeedButton4Click(w.SpeedButton4);
            QCOMPARE(w.NumEdit1->Value(), 7.0);
            w.SpeedButton3Click(w.SpeedButton3);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 1);
            QTRY_VERIFY(w.NumEdit1->hasFocus());
            Person::click(w.NumEdit1); // already inside: the caret goes where the click lands
            w.NumEdit1->selectAll();
            Person::type(QStringLiteral("3"));
            Person::press(Qt::Key_Return);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 3);
        });
    }

    void pageUpAndDownAtTheEnds()
    {
        preview([](TCF_Preview7& w) {
            ReportViewer& v = *w.ppViewer1;
            w.ZelvorComboBox1->setCurrentIndex(2); // normal size: a page is taller than the view
            w.ZelvorComboBox1Change(w.ZelvorComboBox1);
            QVERIFY(v.verticalBottom() > 0);
            auto key = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) { w.NumEdit1KeyDown(w.NumEdit1, k, m); };
            key(Qt::Key_PageUp);
            QCOMPARE(v.absolutePageNo(), 1);
            QCOMPARE(v.verticalPosition(), v.verticalBottom());
            key(Qt::Key_PageDown);
            QCOMPARE(v.absolutePageNo(), 2);
            QCOMPARE(v.verticalPosition(), 0);
            key(Qt::Key_PageUp);
            QCOMPARE(v.absolutePageNo(), 1);
            QCOMPARE(v.verticalPosition(), v.verticalBottom());
            key(Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(v.absolutePageNo(), 8);
            key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(v.absolutePageNo(), 8);
            QCOMPARE(v.verticalPosition(), v.verticalBottom());
            key(Qt::Key_PageDown);
            QCOMPARE(v.absolutePageNo(), 8);
            QCOMPARE(v.verticalPosition(), 0);
            key(Qt::Key_Down);
            QCOMPARE(v.verticalPosition(), v.verticalIncrement());
            key(Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(v.absolutePageNo(), 1);
        });
    }

    void zoomEntries()
    {
        preview([](TCF_Preview7& w) {
            auto zoomOf = [&](const QString& entry) {
                w.ZelvorComboBox1->setCurrentText(entry);
                w.ZelvorComboBox1Change(w.ZelvorComboBox1);
                return w.ppViewer1->pixelsPerMm();
            };
            const double normal = zoomOf(QStringLiteral("Tamanho Normal"));
            QCOMPARE(zoomOf(QStringLiteral("100%")), normal);
            QCOMPARE(zoomOf(QStringLiteral("50%")) * 2, normal);
            const double whole = zoomOf(QStringLiteral("Página Inteira"));
            QVERIFY(whole <= zoomOf(QStringLiteral("Largura da Página")));
            QCOMPARE(w.ppViewer1->zoomSetting(), ReportViewer::ZoomSetting::PageWidth);
            QTRY_VERIFY(w.NumEdit1->hasFocus());
        });
    }

    void shortcuts()
    {
        ScopedInteraction interaction;
        int printed = 0;
        interaction.onPrint = [&](QPrinter&) {
            ++printed;
            return false; // cancelled: nothing is printed
        };
        bool closedByEsc = false;
        preview(interaction, [&](TCF_Preview7& w) {
            w.ZelvorComboBox1->setFocus();
            QTRY_VERIFY(w.ZelvorComboBox1->hasFocus());
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_G));
            QTRY_VERIFY(w.NumEdit1->hasFocus());
            // The page box is a line edit, whose own Ctrl+Z (undo) must not win over the window's.
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_Z));
            QTRY_VERIFY(w.ZelvorComboBox1->hasFocus());
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_P));
            QCOMPARE(printed, 1);
            Person::press(Qt::Key_Escape);
            closedByEsc = !w.isVisible();
        });
        QVERIFY(closedByEsc);
    }

    // Restoring a minimised preview is no new showing: the pages, the zoom and the page stay,
    // and the report is not produced again.
    void restoringKeepsThePreviewAsItWas()
    {
        m_runs = 0;
        preview([&](TCF_Preview7& w) {
            w.ZelvorComboBox1->setCurrentIndex(5);
            w.ZelvorComboBox1Change(w.ZelvorComboBox1);
            w.SpeedButton5Click(w.SpeedButton5);
            Person::minimiseAndRestore(&w);
            QVERIFY(w.executed());
            QCOMPARE(w.ZelvorComboBox1->currentIndex(), 5);
            QCOMPARE(w.ppViewer1->zoomPercentage(), 50);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 2);
            w.ZelvorComboBox1->setFocus();
            w.NumEdit1->setFocus();
            QTRY_VERIFY(w.NumEdit1->hasFocus());
            QVERIFY(!w.ppViewer1->isGenerating());
        });
        QCOMPARE(m_runs, 1);
    }

    // The page box's exit moves the viewer to the page in the box; another window taking the
    // activation is no exit, so the viewer stays where the user scrolled it.
    void switchingWindowsLeavesTheViewerWhereItWas()
    {
        preview([&](TCF_Preview7& w) {
            w.ZelvorComboBox1->setCurrentIndex(2); // normal size: a page is taller than the view
            w.ZelvorComboBox1Change(w.ZelvorComboBox1);
            QTRY_VERIFY(w.NumEdit1->hasFocus());
            w.SpeedButton5Click(w.SpeedButton5);
            w.ppViewer1->setVerticalPosition(100);
            QCOMPARE(w.ppViewer1->verticalPosition(), 100);
            Person::switchAwayAndBack(&w);
            QTRY_VERIFY(w.NumEdit1->hasFocus());
            QCOMPARE(w.ppViewer1->absolutePageNo(), 2);
            QCOMPARE(w.ppViewer1->verticalPosition(), 100);
        });
    }

    // The message names the text as the user's locale writes it.
    void aPageNumberThatIsNoWholeNumber()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        TCF_Preview7 w;
        w.NumEdit1->setText(QStringLiteral("2,5"));
        QCOMPARE(errorOf<std::runtime_error>([&] { w.NumEdit1Exit(w.NumEdit1); }), QStringLiteral("'2,5' is not a valid integer value"));
        QLocale::setDefault(saved);
    }

    void printsThroughThePrinterDevice()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        ScopedInteraction interaction;
        int offered = 0;
        interaction.onPrint = [&](QPrinter& printer) {
            offered = printer.toPage();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setFromTo(2, 3);
            return true;
        };
        preview(interaction, [](TCF_Preview7& w) { QTest::mouseClick(w.B_Imprime, Qt::LeftButton); });
        QCOMPARE(offered, 8);
        QCOMPARE(pdfPages(path), 2);
    }

    // Printing runs the report again: while the screen pages are being made it is not offered,
    // and the window answers between pages.
    void printingWaitsForTheProduction()
    {
        ScopedInteraction interaction;
        TCF_Preview7 window;
        int printDialogs = 0;
        int pagesWhenPrinted = 0;
        bool pressedMidway = false;
        bool disabledMidway = false;
        interaction.onPrint = [&](QPrinter&) {
            ++printDialogs;
            pagesWhenPrinted = window.ppViewer1->pageCount();
            return false;
        };
        m_onRow = [&](int row) {
            if (row != 100)
                return;
            // Runs between two pages, as the user's key press would.
            QTimer::singleShot(0, &window, [&] {
                disabledMidway = window.ppViewer1->isGenerating() && !window.B_Imprime->isEnabled() && !window.Imprime1->isEnabled();
                QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_P));
                pressedMidway = true;
            });
        };
        auto shown = [&](QDialog* dialog) {
            dialog->show();
            QTRY_VERIFY(pressedMidway);
            QCOMPARE(printDialogs, 0);
            QTRY_VERIFY(!window.ppViewer1->isGenerating());
            QVERIFY(window.B_Imprime->isEnabled());
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_P));
        };
        interaction.onModal = [&](QDialog* dialog) -> int {
            shown(dialog);
            dialog->close();
            return 0;
        };
        window.Execute(&m_report);
        m_onRow = nullptr;
        QVERIFY(disabledMidway);
        QCOMPARE(printDialogs, 1);
        QCOMPARE(pagesWhenPrinted, 8);
    }

    void closingWhileProducingStopsCleanly()
    {
        ScopedInteraction interaction;
        TCF_Preview7 window;
        m_onRow = [&](int row) {
            if (row == 60)
                window.close();
        };
        auto shown = [&](QDialog* dialog) {
            dialog->show();
            QTRY_VERIFY(!dialog->isVisible());
        };
        interaction.onModal = [&](QDialog* dialog) -> int {
            shown(dialog);
            return 0;
        };
        window.Execute(&m_report);
        m_onRow = nullptr;
        QVERIFY(window.ppViewer1->pageCount() < 8);
        QVERIFY(!window.ppViewer1->isGenerating());
    }
};

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
