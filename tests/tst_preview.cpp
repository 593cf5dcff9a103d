// The preview window and its viewer: generating once, paging, the page box, the keyboard,
// zoom, shortcuts, printing and closing while pages are still being made; the outline, the
// thumbnails, text search, saving to PDF, and printing and saving with cancel.

#include "DataSetProvider.h"
#include "ErrorOf.h"
#include "OffscreenPlatform.h"
#include "Person.h"
#include "Query.h"
#include "Report.h"
#include "ReportFindBar.h"
#include "ReportOutlineModel.h"
#include "ReportOutlineView.h"
#include "ReportProgressDialog.h"
#include "ReportThumbnailModel.h"
#include "ReportThumbnailView.h"
#include "ReportViewer.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "TCF_Preview7.h"
#include "TNumEdit.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeView>
#include <QPrinter>
#include <QScrollBar>
#include <map>
#include <QtTest>

// Runs the report preview window over 200 known rows and checks what the user would meet: pages,
// focus, status texts, files written and the models of both side panels. initTestCase() builds one
// row set and one report for the tests to share, so a test that changes the report or sets a hook
// has to put it back. Most tests pass a scenario to preview(), which opens the window, answers its
// modal dialogs and calls the scenario once the pages are made. Tests that must act while pages
// are still being made open the window themselves and step in through m_onRow.
class PreviewTest : public QObject
{
    Q_OBJECT

private:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // report, the row set, the provider and the query are gone before the session they read
    // through, and the session before the fixture that made it.
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;
    Query m_query;
    DataSetProvider m_provider;
    RowSet m_rows;
    Report m_report;
    // Counts the productions of m_report: the detail band's beforePrint adds one each time it
    // meets row 0. A test sets it to 0 before opening the preview and expects 1 afterwards.
    int m_runs = 0;
    // Called with the zero-based row before each detail row is printed, in the middle of making a
    // page. The tests' hooks refer to their own local variables, so each test sets this back to
    // nullptr after Execute(): the report outlives the test and would call the hook again in the
    // next one.
    std::function<void(int row)> m_onRow;
    // Drives the progress window of a print or a save; by default it runs to the end.
    std::function<int(ReportProgressDialog*)> m_onProgress;

    // Shows the window without a modal loop of its own and lets events run until it hides itself.
    // Gives the dialog's result, or -1 when it is still open after 20 seconds, which is neither
    // QDialog::Accepted (1) nor QDialog::Rejected (0).
    static int runToEnd(ReportProgressDialog* progress)
    {
        progress->show();
        const bool ended = QTest::qWaitFor([&] { return !progress->isVisible(); }, 20000);
        return ended ? progress->result() : -1;
    }

    // Cancels a progress window as soon as the given number of pages went.
    static std::function<int(ReportProgressDialog*)> cancelAfter(int pages)
    {
        // The returned function is kept in m_onProgress and runs after this call has ended, so the
        // page count is captured by value.
        return [pages](ReportProgressDialog* progress) {
            // The click comes from inside the signal, before the next page can begin. The
            // connection must be made before runToEnd() starts the events, or the first pages
            // could pass uncounted.
            QObject::connect(progress, &ReportProgressDialog::progressed, progress, [progress, pages](int sent) {
                if (sent == pages)
                    QTest::mouseClick(progress->B_Cancela, Qt::LeftButton);
            });
            return runToEnd(progress);
        };
    }

    // Opens a preview of the test report and runs the scenario once every page is made.
    void preview(ScopedInteraction& interaction, const std::function<void(TCF_Preview7&)>& scenario, Report* report = nullptr)
    {
        // The window is declared before the two testers, so they are destroyed first and do not
        // outlive the models they watch.
        TCF_Preview7 window;
        // Qt's model checks over both panels' models while the pages arrive, in every scenario.
        const QAbstractItemModelTester outlineTester(window.ppOutline->outline(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QAbstractItemModelTester thumbnailTester(window.ppThumbnails->thumbnails(),
                                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The test macros leave the function they stand in with a bare return, which would not
        // compile in the hook below, as that returns an int. In this void lambda a failed check
        // ends only the showing, and the hook still closes the dialog.
        auto shown = [&](QDialog* dialog) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTRY_VERIFY(window.executed());
            QTRY_VERIFY(!window.ppViewer1->isGenerating());
            scenario(window);
        };
        // This one hook answers every modal dialog of the interaction: the preview itself and,
        // nested in its scenario, the progress windows of a print or a save. It refers to local
        // variables of this call, so it holds only until preview() returns; the next call with the
        // same interaction sets its own.
        interaction.onModal = [&](QDialog* dialog) -> int {
            // Asked first, because a progress window taken for the preview would run the scenario
            // a second time from inside itself.
            if (auto* progress = qobject_cast<ReportProgressDialog*>(dialog))
                return m_onProgress ? m_onProgress(progress) : runToEnd(progress);
            shown(dialog);
            dialog->close();
            return 0;
        };
        // Returns once the hook above has closed the window, so what a scenario stored in its
        // test's variables can be checked after preview().
        window.Execute(report ? report : &m_report);
        // A progress hook lasts for one preview: a test that cancels in two previews sets it
        // twice. It is cleared ahead of the check below, which leaves the function when it fails.
        m_onProgress = nullptr;
        // A scenario that provokes an error box on purpose has to read it and clear
        // interaction.boxes before it ends, or this check fails.
        QVERIFY(interaction.texts(ScopedInteraction::Box::Error).isEmpty());
    }

    // For scenarios that need no answers to a print or a file dialog: the interaction lives just
    // as long as the preview.
    void preview(const std::function<void(TCF_Preview7&)>& scenario, Report* report = nullptr)
    {
        ScopedInteraction interaction;
        preview(interaction, scenario, report);
    }

    // The focused control draws its focus frame: the style is told both that it has the focus
    // and that the focus is to be shown.
    static bool showsFocus(QWidget* widget)
    {
        // initFrom() takes the second flag from the widget's window, which Qt marks when the focus
        // is moved by keyboard. A control can therefore have the focus and still draw no frame,
        // which hasFocus() alone would not tell.
        QStyleOption option;
        option.initFrom(widget);
        return widget->hasFocus() && (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    }

    // Pages in a PDF file written by the printer device.
    static int pdfPages(const QString& path)
    {
        // Gives -1 for a file that cannot be opened, so a missing file is told apart from a PDF in
        // which no page was found.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // The last character class keeps the page tree out of the count: "/Type /Page" followed by
        // a line break is a page, "/Type /Pages" is the node that lists them.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        int pages = 0;
        // The whole file: Qt 5 would end a text made from a byte array at its first NUL.
        const QByteArray bytes = file.readAll();
        // Latin-1 turns each byte into one character, so binary streams in the file cannot upset
        // the decoding, and the explicit length carries the text past NUL bytes.
        for (auto it = page.globalMatch(QString::fromLatin1(bytes.constData(), int(bytes.size()))); it.hasNext(); it.next())
            ++pages;
        return pages;
    }

private Q_SLOTS:
    // Runs once, before the tests. The database rows, the open row set and the report made here
    // serve all of them; what a single test needs beyond that it sets and takes back itself.
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        m_fixture = std::make_unique<SubstituteFixture>();
        QString sql;
        // Integer division makes the four groups: row 50 gives 49 / 50 + 1 = 1, so G1, row 51
        // gives G2 and row 200 gives 199 / 50 + 1 = 4, so G4. The first arg() fills both places
        // marked %1. The quoted name with the dot inside is one table name here, not a schema and
        // a table.
        for (int i = 1; i <= 200; ++i)
            sql += QStringLiteral("INSERT INTO \"tarvo_pec.destino_abate\" VALUES (%1, 'DESTINO %1', 'G%2');\n").arg(i).arg((i - 1) / 50 + 1);
        m_fixture->db().exec(sql);
        m_session = m_fixture->session();
        m_query.setConnection(m_session.get());
        // Ordering by the first column, the id, keeps the rows of a group together and puts
        // DESTINO n in row n, counted from 1. The page numbers expected in the search and outline
        // tests rest on that.
        m_query.setSql(QStringLiteral("select id_destino_abate, descricao, sigla from tarvo_pec.destino_abate order by 1"));
        m_provider.setDataSet(&m_query);
        m_rows.setProvider(&m_provider);
        m_rows.open();
        // 200 rows of 10 mm: eight pages; four groups of 50 rows with an outline node and no header.
        m_report.header().setHeight(20);
        m_report.header().add(ReportElement::Kind::Label, QStringLiteral("title"), QRectF(0, 0, 100, 5)).text(QStringLiteral("Destinos"));
        m_report.addGroup(QStringLiteral("grupo"), QStringLiteral("SIGLA"), 0, 0).outline = true;
        // The heights decide where pages break. With the same number of rows on every page, the
        // expected page numbers fit 26 or 27 rows: row 51, the first of G2, is on page 2, and row
        // 190 is on page 8. Another row or header height moves these places, and the numbers in
        // the tests with them.
        m_report.detail().setHeight(10);
        m_report.detail().add(ReportElement::Kind::DBText, QStringLiteral("name"), QRectF(0, 0, 100, 4)).field(QStringLiteral("DESCRICAO"));
        // The band calls this for every detail row, on the screen run and again when the report is
        // run for printing. Both the run counter and the tests' way into a running production hang
        // on it.
        m_report.detail().beforePrint = [this] {
            const int row = m_report.pipeline().position();
            if (row == 0)
                ++m_runs;
            if (m_onRow)
                m_onRow(row);
        };
        // The pipeline reads the row set opened above. It stays open between tests, and each
        // production goes through the same rows again.
        m_report.pipeline().setRowSet(&m_rows);
    }

    // Moving the focus between the zoom list and the page box sets off the box's exit handling
    // three times over. None of that may start the report again, so row 0 must have been met once
    // by the time the window is gone.
    void generatesOnceAndShowsFirstPage()
    {
        m_runs = 0;
        preview([&](TCF_Preview7& w) {
            QCOMPARE(w.ppViewer1->pageCount(), 8);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 1);
            QCOMPARE(w.NumEdit1->text(), QStringLiteral("1"));
            QCOMPARE(w.ZelvorComboBox1->currentIndex(), 0);
            // The events are let through in each round, so that anything the focus change only
            // posted is done before the status is read.
            for (int i = 0; i < 3; ++i) {
                w.ZelvorComboBox1->setFocus();
                w.NumEdit1->setFocus();
                QApplication::processEvents();
            }
            QCOMPARE(w.L_Status->text(), QStringLiteral("Página 1 de 8"));
        });
        QCOMPARE(m_runs, 1);
    }

    // Goes to the last page, one back, then to the first, and reads the page box each time, as it
    // must follow moves it did not cause. Then the other direction: a number typed into the box
    // moves the viewer on Return.
    void pageBoxFollowsTheViewer()
    {
        preview([](TCF_Preview7& w) {
            w.SpeedButton6Click(w.SpeedButton6);
            QCOMPARE(w.NumEdit1->Value(), 8.0);
            w.SpeedButton4Click(w.SpeedButton4);
            QCOMPARE(w.NumEdit1->Value(), 7.0);
            w.SpeedButton3Click(w.SpeedButton3);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 1);
            // The paging buttons hand the keyboard back to the page box, so the user can type a
            // number straight after a click.
            QTRY_VERIFY(w.NumEdit1->hasFocus());
            Person::click(w.NumEdit1); // already inside: the caret goes where the click lands
            // The box still holds "1" from the first page. Without the selection the 3 would be
            // added to it instead of replacing it.
            w.NumEdit1->selectAll();
            Person::type(QStringLiteral("3"));
            Person::press(Qt::Key_Return);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 3);
        });
    }

    // At the ends of the report the page keys move within the page: Page Up on page 1 goes to its
    // bottom, and Page Down on page 8 goes to its top. Between pages, Page Down arrives at the top
    // of the next one and Page Up at the bottom of the one before.
    void pageUpAndDownAtTheEnds()
    {
        preview([](TCF_Preview7& w) {
            ReportViewer& v = *w.ppViewer1;
            w.ZelvorComboBox1->setCurrentIndex(2); // normal size: a page is taller than the view
            w.ZelvorComboBox1Change(w.ZelvorComboBox1);
            // Were the whole page in sight, top and bottom would both be 0 and the comparisons
            // below would hold without showing anything.
            QVERIFY(v.verticalBottom() > 0);
            // Calls the page box's handler directly, so the result depends neither on the focus
            // nor on how the platform delivers keys.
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
            // Ctrl+End goes to the last page; with Shift it goes on to the bottom of that page.
            // The second call is made from page 8 already, so there only the position changes.
            key(Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(v.absolutePageNo(), 8);
            key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(v.absolutePageNo(), 8);
            QCOMPARE(v.verticalPosition(), v.verticalBottom());
            key(Qt::Key_PageDown);
            QCOMPARE(v.absolutePageNo(), 8);
            QCOMPARE(v.verticalPosition(), 0);
            key(Qt::Key_Down);
            // One step of the arrow key, measured from the top of the page, where Page Down has
            // just left the view.
            QCOMPARE(v.verticalPosition(), v.verticalIncrement());
            key(Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(v.absolutePageNo(), 1);
        });
    }

    // Compares the scales the entries lead to instead of fixed numbers, since pixels per
    // millimetre depend on the screen. "Tamanho Normal" and "100%" must give the same scale, and
    // "50%" half of it.
    void zoomEntries()
    {
        preview([](TCF_Preview7& w) {
            auto zoomOf = [&](const QString& entry) {
                // Choosing the entry in code is followed by an explicit call of the change
                // handler, which is what applies the zoom to the viewer.
                w.ZelvorComboBox1->setCurrentText(entry);
                w.ZelvorComboBox1Change(w.ZelvorComboBox1);
                return w.ppViewer1->pixelsPerMm();
            };
            const double normal = zoomOf(QStringLiteral("Tamanho Normal"));
            QCOMPARE(zoomOf(QStringLiteral("100%")), normal);
            QCOMPARE(zoomOf(QStringLiteral("50%")) * 2, normal);
            const double whole = zoomOf(QStringLiteral("Página Inteira"));
            // A page that shows whole can be no larger than one fitted to the width. The call also
            // leaves the viewer at the page width, which the next line relies on.
            QVERIFY(whole <= zoomOf(QStringLiteral("Largura da Página")));
            QCOMPARE(w.ppViewer1->zoomSetting(), ReportViewer::ZoomSetting::PageWidth);
            QTRY_VERIFY(w.NumEdit1->hasFocus());
        });
    }

    // Ctrl+G leads to the page box, Ctrl+Z to the zoom list, Ctrl+P to the print dialog, and Esc
    // closes the window. The focus is put on the zoom list first, so that Ctrl+G has something to
    // change.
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
            // Noted here and checked after the preview, because preview() closes the dialog in any
            // case once the scenario returns. If an earlier check ends the scenario, the variable
            // stays false and the test fails as well.
            closedByEsc = !w.isVisible();
        });
        QVERIFY(closedByEsc);
    }

    // The page box shows its focus as the window opens, the zoom list after Ctrl+Z.
    void theFocusShows()
    {
        preview([](TCF_Preview7& w) {
            QTRY_VERIFY(w.NumEdit1->hasFocus());
            QVERIFY(showsFocus(w.NumEdit1));
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_Z));
            QTRY_VERIFY(w.ZelvorComboBox1->hasFocus());
            QVERIFY(showsFocus(w.ZelvorComboBox1));
        });
    }

    // Esc in the find bar closes the bar and gives the keyboard back; the next Esc closes the
    // preview.
    void escClosesTheFindBarFirst()
    {
        // Everything is noted during the scenario and compared afterwards, so both Esc presses are
        // made even when one of the texts is wrong.
        bool openAfterFirstEsc = false;
        bool barClosed = false;
        bool pageBoxBack = false;
        bool closedBySecondEsc = false;
        QString notFound;
        QString statusAfterClose;
        QString pageStatus;
        preview([&](TCF_Preview7& w) {
            QTRY_VERIFY(w.NumEdit1->hasFocus());
            pageStatus = w.L_Status->text();
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_F));
            // The cast gives both sides the same pointer type, which QCOMPARE asks for.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.ppFindBar->FindText));
            // The bar opens with its text selected, so typing replaces it. No row contains these
            // words, which brings up the message in the status line.
            Person::type(QStringLiteral("nada disso"));
            Person::press(Qt::Key_Return);
            notFound = w.L_Status->text();
            Person::press(Qt::Key_Escape);
            // Read between the two Esc presses: after the second one the window is closed and
            // there would be no telling which press did what.
            statusAfterClose = w.L_Status->text();
            openAfterFirstEsc = w.isVisible();
            barClosed = !w.ppFindBar->isVisible();
            pageBoxBack = w.NumEdit1->hasFocus();
            Person::press(Qt::Key_Escape);
            closedBySecondEsc = !w.isVisible();
        });
        // What the search said goes with the bar.
        QCOMPARE(notFound, QStringLiteral("Texto \"nada disso\" não encontrado"));
        QCOMPARE(statusAfterClose, pageStatus);
        QVERIFY(openAfterFirstEsc);
        QVERIFY(barClosed);
        QVERIFY(pageBoxBack);
        QVERIFY(closedBySecondEsc);
    }

    // The outline's highlight stays on the node of the page shown.
    void outlineFollowsThePageShown()
    {
        preview([](TCF_Preview7& w) {
            ReportOutlineModel* outline = w.ppOutline->outline();
            // Gives the highlighted node as its text and its page, such as "Página 2:2", or an
            // empty text when nothing is highlighted. Comparing both catches a node with the right
            // name that leads to the wrong page.
            auto shown = [&] {
                const OutlineNode* node = outline->node(w.ppOutline->currentIndex());
                return node ? QStringLiteral("%1:%2").arg(node->text).arg(node->page) : QString();
            };
            QCOMPARE(shown(), QStringLiteral("Página 1:1"));
            // Page 2 ends G1 and starts G2: the page opens with G1, which is marked.
            w.SpeedButton5Click(w.SpeedButton5);
            QCOMPARE(shown(), QStringLiteral("Página 2:2"));
            // Page 2 holds the last rows of G1 and the first of G2, so there is a "Página 2" under
            // each of them. The parent's name tells which of the two is marked.
            QCOMPARE(w.ppOutline->currentIndex().parent().data().toString(), QStringLiteral("G1"));
            w.SpeedButton6Click(w.SpeedButton6);
            QCOMPARE(shown(), QStringLiteral("Página 8:8"));
            QCOMPARE(w.ppOutline->currentIndex().parent().data().toString(), QStringLiteral("G4"));
            // Being the current node is not enough: after the jump from page 2 to page 8 the tree
            // must also have scrolled so that the node can be seen.
            QVERIFY(w.ppOutline->visualRect(w.ppOutline->currentIndex()).intersects(w.ppOutline->viewport()->rect()));
        });
    }

    // The side panel widens until the outline's names show whole.
    void outlineNamesShowWhole()
    {
        // Names wider than the panel's first width in the font in use, narrower than its limit.
        QString name = QStringLiteral("CORTES");
        const QFontMetrics metrics = QTreeView().fontMetrics();
        // Adds words in turn until the name is at least 220 pixels wide, measured with the font a
        // tree view uses. The width in pixels counts here, not the number of letters, because
        // fonts differ from one machine to the next.
        for (int i = 0; metrics.horizontalAdvance(name) < 220; ++i)
            name += QStringList{" BOVINOS", " RESFRIADOS", " EMBALADOS", " A", " VACUO"}.value(i % 5);
        Query query;
        query.setConnection(m_session.get());
        // The group's name ends in G1 to G4, so the long names still make four groups. The rows
        // come in the order of the id, which keeps each group in one piece.
        query.setSql(QStringLiteral("select '%1 ' || sigla as grupo, descricao from tarvo_pec.destino_abate order by id_destino_abate").arg(name));
        DataSetProvider provider;
        provider.setDataSet(&query);
        RowSet rows;
        rows.setProvider(&provider);
        rows.open();
        Report report;
        report.addGroup(QStringLiteral("grupo"), QStringLiteral("GRUPO"), 0, 0).outline = true;
        report.detail().setHeight(10);
        report.detail().add(ReportElement::Kind::DBText, QStringLiteral("name"), QRectF(0, 0, 100, 4)).field(QStringLiteral("DESCRICAO"));
        report.pipeline().setRowSet(&rows);
        preview(
            [](TCF_Preview7& w) {
                // Lets pending layout and resize events through, so that the panel has its final
                // width when the names are measured.
                QApplication::processEvents();
                ReportOutlineView& tree = *w.ppOutline;
                ReportOutlineModel& outline = *tree.outline();
                QCOMPARE(outline.rowCount(), 4);
                for (int r = 0; r < outline.rowCount(); ++r) {
                    const QModelIndex group = outline.index(r, 0);
                    // The node is brought into sight first, because visualRect() is only of use
                    // for a place the view currently shows.
                    tree.scrollTo(group);
                    const QRect place = tree.visualRect(group);
                    // Two ways a name could be cut: its place is narrower than the text needs, or
                    // it reaches beyond the right edge of the panel. Both have to be ruled out.
                    QVERIFY2(place.width() >= tree.sizeHintForIndex(group).width() && place.right() <= tree.viewport()->width(),
                             qPrintable(group.data().toString()));
                }
            },
            &report);
    }

    // A report without rows makes its one blank page and says why.
    void noRowsSayItInTheStatus()
    {
        // This report gets no row set at all, so its detail band has nothing to print.
        Report empty;
        empty.detail().setHeight(10);
        preview([](TCF_Preview7& w) { QCOMPARE(w.L_Status->text(), QStringLiteral("Nenhum registro para os filtros escolhidos.")); }, &empty);
    }

    // Restoring a minimised preview is no new showing: the pages, the zoom and the page stay,
    // and the report is not produced again.
    void restoringKeepsThePreviewAsItWas()
    {
        // Counted over the whole life of the window. A second run, set off by the window showing
        // again, would make this 2 at the end.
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
            // Moves the focus out of the page box and back, so that its exit handling runs after
            // the restore too; then no production may be going on.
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
            // A place off the top of the page, so that a jump to the page named in the box would
            // be noticed even though the page number stays 2.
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
        // With this locale the comma is the decimal sign, so "2,5" reads as two and a half: a
        // number, but not a whole one. The message must repeat it with the comma.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        TCF_Preview7 w;
        w.NumEdit1->setText(QStringLiteral("2,5"));
        // The exit handler is called directly on a window that is not shown. It throws, and
        // errorOf() gives back the text of the exception.
        QCOMPARE(errorOf<std::runtime_error>([&] { w.NumEdit1Exit(w.NumEdit1); }), QStringLiteral("'2,5' não é um número de página válido"));
        QLocale::setDefault(saved);
    }

    // The print dialog is replaced by a hook that sends the job to a PDF file and chooses pages 2
    // to 3 of the 8 offered. The file must then hold two pages, and the status line must show the
    // page text during the job and not the news of the save before it.
    void printsThroughThePrinterDevice()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        ScopedInteraction interaction;
        int offered = 0;
        interaction.onPrint = [&](QPrinter& printer) {
            offered = printer.toPage();
            // Wrapped in a lambda of its own because the hook returns a bool, which the bare
            // return inside QCOMPARE does not allow.
            [&] { QCOMPARE(printer.docName(), QStringLiteral("Report")); }();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setFromTo(2, 3);
            return true;
        };
        QString statusWhilePrinting;
        QString pageStatus;
        interaction.onSaveFile = [&](const QString&) { return dir.filePath(QStringLiteral("printed.xlsx")); };
        // Exporting needs columns, and these are set on the shared report. They are cleared below,
        // as exportsTheSpreadsheet() begins by expecting the button to be disabled for a report
        // without columns.
        m_report.spreadsheetColumns() = {{QStringLiteral("DESCRICAO"), QStringLiteral("Destino"), QString()}};
        // Set just around the click on the print button, so that the hook below records the status
        // of the print job and of no other progress window.
        TCF_Preview7* printing = nullptr;
        m_onProgress = [&](ReportProgressDialog* progress) {
            if (printing)
                statusWhilePrinting = printing->L_Status->text();
            return runToEnd(progress);
        };
        preview(interaction, [&](TCF_Preview7& w) {
            pageStatus = w.L_Status->text();
            // An earlier save's news is not the print job's.
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_E));
            QVERIFY(w.L_Status->text().startsWith(QLatin1String("Planilha salva")));
            printing = &w;
            QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
            printing = nullptr;
        });
        m_report.spreadsheetColumns().clear();
        QCOMPARE(offered, 8);
        QCOMPARE(pdfPages(path), 2);
        QCOMPARE(statusWhilePrinting, pageStatus);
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
        // The hook notes how many pages the viewer had when the print dialog opened. The false it
        // returns cancels the dialog, so the report is not run again and the row hook does not
        // fire a second time.
        interaction.onPrint = [&](QPrinter&) {
            ++printDialogs;
            pagesWhenPrinted = window.ppViewer1->pageCount();
            return false;
        };
        // Row 100 is the 101st of 200, about half way. The hook itself runs while a page is being
        // built; the timer puts the key press off until the window gets back to its events.
        m_onRow = [&](int row) {
            if (row != 100)
                return;
            // Runs between two pages, as the user's key press would.
            QTimer::singleShot(0, &window, [&] {
                // The button and the action behind the shortcut are checked separately, as one
                // could be disabled and the other not. The key press that follows must then come
                // to nothing.
                disabledMidway = window.ppViewer1->isGenerating() && !window.B_Imprime->isEnabled() && !window.Imprime1->isEnabled();
                Person::press(QKeySequence(Qt::CTRL | Qt::Key_P));
                pressedMidway = true;
            });
        };
        // preview() cannot be used here, as it calls its scenario only after the last page. This
        // one first waits for the key press in mid-production, checks that no dialog came of it,
        // and presses again when the pages are done.
        auto shown = [&](QDialog* dialog) {
            dialog->show();
            QTRY_VERIFY(pressedMidway);
            QCOMPARE(printDialogs, 0);
            QTRY_VERIFY(!window.ppViewer1->isGenerating());
            QVERIFY(window.B_Imprime->isEnabled());
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_P));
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
        // The one dialog that opened came after all eight pages, so it was the second key press
        // that brought it up.
        QCOMPARE(pagesWhenPrinted, 8);
    }

    void printingCancelledStopsAfterThePageGoing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        ScopedInteraction interaction;
        interaction.onPrint = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        QString shownWhileGoing;
        // The label is read inside the signal, before the click, since cancelling may change it.
        // When the third page is reported as sent, the label already names the fourth as the one
        // going: "Página 4 de 8".
        m_onProgress = [&](ReportProgressDialog* progress) {
            QObject::connect(progress, &ReportProgressDialog::progressed, progress, [&, progress](int sent) {
                if (sent == 3) {
                    shownWhileGoing = progress->L_Progresso->text();
                    QTest::mouseClick(progress->B_Cancela, Qt::LeftButton);
                }
            });
            return runToEnd(progress);
        };
        preview(interaction, [](TCF_Preview7&) { Person::press(QKeySequence(Qt::CTRL | Qt::Key_P)); });
        QCOMPARE(shownWhileGoing, QStringLiteral("Página 4 de 8"));
        // No page range was set in the hook, so all eight pages would have been printed. The
        // cancel after the third leaves three in the file.
        QCOMPARE(pdfPages(path), 3);
    }

    void savesToPdfWithProgressAndCancel()
    {
        QTemporaryDir dir;
        ScopedInteraction interaction;
        QString suggested;
        QString path = dir.filePath(QStringLiteral("dia.pdf"));
        // The hook refers to the variable path, so assigning another name to it redirects the next
        // save without a new hook.
        interaction.onSaveFile = [&](const QString& name) {
            suggested = name;
            return path;
        };
        // No progress hook is set, so preview() lets this save run to its end: eight pages in the
        // file.
        preview(interaction, [](TCF_Preview7& w) { QTest::mouseClick(w.B_Salva, Qt::LeftButton); });
        QCOMPARE(suggested, ReportViewer::suggestedPath(QStringLiteral("Report.pdf")));
        QCOMPARE(pdfPages(path), 8);
        // Cancelled half way: no file is left behind.
        path = dir.filePath(QStringLiteral("parte.pdf"));
        m_onProgress = cancelAfter(4);
        preview(interaction, [](TCF_Preview7&) { Person::press(QKeySequence(Qt::CTRL | Qt::Key_S)); });
        QVERIFY(!QFile::exists(path));
        // Hidden files are listed too, so a partly written file under a temporary name would be
        // found as well. Only the first, completed save may be there.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dia.pdf")});
        // Cancelled over the user's earlier file: that file stays, byte for byte.
        path = dir.filePath(QStringLiteral("dia.pdf"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray before = earlier.readAll();
        // Closed before the save, so the test does not hold the file open while it may be written.
        // Opening it again by name below reads whatever then stands under that name.
        earlier.close();
        m_onProgress = cancelAfter(4);
        preview(interaction, [](TCF_Preview7&) { Person::press(QKeySequence(Qt::CTRL | Qt::Key_S)); });
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), before);
    }

    // The file dialog opens in the documents folder, or in the home folder when there is none.
    void saveSuggestsTheDocumentsOrTheHomeFolder()
    {
        // An empty folder takes the place of the home folder, so the result does not depend on the
        // folders of whoever runs the test.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldDocuments = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // On Linux, Qt looks under this path for the user's own choice of documents folder. It
        // points into the empty home, where there is none, so the standard name "Documents"
        // applies.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const QString withoutDocuments = ReportViewer::suggestedPath(QStringLiteral("Report.pdf"));
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
        const QString withDocuments = ReportViewer::suggestedPath(QStringLiteral("Report.pdf"));
        // The environment is put back before the comparisons, because a failing QCOMPARE leaves
        // the function and the later tests would run with the temporary home.
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldDocuments);
        QCOMPARE(withoutDocuments, QDir(home.path()).filePath(QStringLiteral("Report.pdf")));
        QCOMPARE(withDocuments, QDir(home.path()).filePath(QStringLiteral("Documents/Report.pdf")));
    }

    // A save that fails says so in Portuguese, and the status no longer claims the earlier save.
    void aFailedSaveSaysSo()
    {
        QTemporaryDir dir;
        ScopedInteraction interaction;
        QString path = dir.filePath(QStringLiteral("dia.pdf"));
        // Refers to path, which changes between the two clicks: first a name in an existing
        // folder, then one in a folder that is not there.
        interaction.onSaveFile = [&](const QString&) { return path; };
        QString statusAfterSave;
        QString statusAfterFailure;
        QStringList errors;
        preview(interaction, [&](TCF_Preview7& w) {
            QTest::mouseClick(w.B_Salva, Qt::LeftButton);
            statusAfterSave = w.L_Status->text();
            path = dir.filePath(QStringLiteral("sem-pasta/dia.pdf"));
            QTest::mouseClick(w.B_Salva, Qt::LeftButton);
            statusAfterFailure = w.L_Status->text();
            errors = interaction.texts(ScopedInteraction::Box::Error);
            // preview() ends by checking that no error box was shown. This one was expected and
            // its text has been taken, so the list is emptied.
            interaction.boxes.clear();
        });
        QCOMPARE(statusAfterSave, QStringLiteral("Relatório salvo em %1").arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("dia.pdf")))));
        QCOMPARE(statusAfterFailure, QStringLiteral("O arquivo não foi salvo."));
        // By now path holds the second name, the one that failed. The check of the first save
        // above therefore spells its name out.
        QCOMPARE(errors, QStringList{QStringLiteral("Não foi possível salvar o arquivo %1.\nA pasta não existe.").arg(QDir::toNativeSeparators(path))});
    }

    // The spreadsheet from the preview: from the tool strip and Ctrl+E, only for a report that
    // has one.
    void exportsTheSpreadsheet()
    {
        // First the shared report as it normally is, without spreadsheet columns: the button and
        // its action must both be disabled.
        preview([](TCF_Preview7& w) {
            QVERIFY(!w.B_Planilha->isEnabled());
            QVERIFY(!w.Planilha1->isEnabled());
        });
        QTemporaryDir dir;
        ScopedInteraction interaction;
        QString suggested;
        const QString path = dir.filePath(QStringLiteral("destinos.xlsx"));
        interaction.onSaveFile = [&](const QString& name) {
            suggested = name;
            return path;
        };
        m_report.spreadsheetColumns() = {{QStringLiteral("DESCRICAO"), QStringLiteral("Destino"), QString()}};
        m_report.setFileName(QStringLiteral("Destinos de abate"));
        QString status;
        preview(interaction, [&](TCF_Preview7& w) {
            QVERIFY(w.B_Planilha->isEnabled());
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_E));
            status = w.L_Status->text();
        });
        // The shared report goes back to having no columns and no name before anything is
        // compared, so a failure here does not carry over into other tests.
        m_report.spreadsheetColumns().clear();
        m_report.setFileName(QString());
        // The report's own name for its files.
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("Destinos de abate.xlsx"));
        // QFileInfo gives the size 0 for a file that does not exist, so this covers a missing file
        // as well as an empty one.
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(status, QStringLiteral("Planilha salva em %1").arg(QDir::toNativeSeparators(path)));
    }

    // One node per group and, inside it, per page; filled in while pages come; a click shows
    // the group's place.
    // The outline as the pages bring its nodes, a few at a time, under Qt's model checks: the
    // tree each level sequence makes, shown as text and level-by-level nesting.
    void outlineModelGrowsNodeByNode_data()
    {
        // Each number is the level of one node, in the order of arrival, and the nodes are named
        // n0, n1 and so on. In the expected text the children stand in brackets after their
        // parent: levels 0, 1, 1, 0, 1 give n0 with n1 and n2 inside it, then n3 with n4.
        QTest::addColumn<QVector<int>>("levels");
        QTest::addColumn<QString>("tree");
        QTest::newRow("flat") << QVector<int>{0, 0, 0} << "n0 n1 n2";
        QTest::newRow("groups with pages") << QVector<int>{0, 1, 1, 0, 1} << "n0(n1 n2) n3(n4)";
        QTest::newRow("three levels and back to the top") << QVector<int>{0, 1, 2, 2, 1, 0} << "n0(n1(n2 n3) n4) n5";
        // Node n1 asks for level 3 while only n0 is open, so it becomes a child of n0. Node n2 at
        // level 1 then goes beside it and not below it.
        QTest::newRow("a level skipped hangs on the deepest open node") << QVector<int>{0, 3, 1} << "n0(n1 n2)";
        QTest::newRow("a deep first node goes to the top") << QVector<int>{2, 0} << "n0 n1";
    }

    void outlineModelGrowsNodeByNode()
    {
        QFETCH(QVector<int>, levels);
        QFETCH(QString, tree);
        ReportOutlineModel model;
        const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two nodes go in with each call, and a last odd one alone: five levels make calls of 2, 2
        // and 1. A parent and its children so fall into different calls, and the model has to
        // remember between them which nodes are open.
        for (int i = 0; i < levels.size(); i += 2) {
            std::vector<OutlineNode> page;
            for (int k = i; k < std::min(i + 2, int(levels.size())); ++k)
                page.push_back(OutlineNode{levels[k], QStringLiteral("n%1").arg(k), k / 2 + 1, 0});
            model.addNodes(page);
        }
        // Writes the tree by calling itself for each child. A std::function is used because a
        // plain lambda has no name by which it could do that.
        std::function<QString(const QModelIndex&)> text = [&](const QModelIndex& parent) {
            QStringList items;
            for (int r = 0; r < model.rowCount(parent); ++r) {
                const QModelIndex child = model.index(r, 0, parent);
                const QString below = text(child);
                items << child.data().toString() + (below.isEmpty() ? QString() : QLatin1Char('(') + below + QLatin1Char(')'));
            }
            return items.join(QLatin1Char(' '));
        };
        QCOMPARE(text(QModelIndex()), tree);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        // A node of level 1 straight after clear() must land at the top. Had the model kept the
        // nodes that were open before, it would look for a parent that is gone.
        model.addNodes({OutlineNode{1, QStringLiteral("again"), 1, 0}});
        QCOMPARE(text(QModelIndex()), QStringLiteral("again"));
    }

    // The page pictures as a run adds pages, starts again with fewer, and changes the width,
    // under Qt's model checks.
    void thumbnailModelFollowsThePageCount()
    {
        std::vector<ReportPage> pages(5);
        for (size_t i = 0; i < pages.size(); ++i)
            pages[i].number = int(i) + 1;
        // The model does not hold the pages: it fetches a page by its index through this function.
        // The vector is declared first and so outlives the model.
        ReportThumbnailModel model([&pages](int index) -> const ReportPage& { return pages[size_t(index)]; });
        const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setPageCount(2);
        // Growing from 2 to 5 pages must be reported as inserted rows, while setting 5 again must
        // report nothing. That makes two insertions for the three calls.
        model.setPageCount(5);
        model.setPageCount(5);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(inserted.count(), 2);
        QVERIFY(!model.data(model.index(4, 0), Qt::DecorationRole).isNull());
        model.setPageCount(1);
        QCOMPARE(model.rowCount(), 1);
        model.setThumbnailWidth(64);
        QCOMPARE(model.data(model.index(0, 0), Qt::DecorationRole).value<QImage>().width(), 64);
        model.setPageCount(0);
        QCOMPARE(model.rowCount(), 0);
        // The three resets are the drop from 5 pages to 1, the change of width, which makes the
        // pictures already drawn useless, and the drop to 0.
        QCOMPARE(reset.count(), 3);
        // An empty model gives an invalid index for its first row, and asking for that picture
        // must yield nothing.
        QVERIFY(model.data(model.index(0, 0), Qt::DecorationRole).isNull());
    }

    void outlineTreeAndClick()
    {
        int nodesMidway = -1;
        TCF_Preview7* shownWindow = nullptr;
        // Row 120 lies in G3, which covers the zero-based rows 100 to 149. When the timer fires,
        // the tree must already have nodes, but G4 cannot be there yet: hence at least 2 and fewer
        // than 4 at the end.
        m_onRow = [&](int row) {
            if (row == 120 && shownWindow)
                QTimer::singleShot(0, shownWindow, [&] { nodesMidway = shownWindow->ppOutline->outline()->rowCount(); });
        };
        ScopedInteraction interaction;
        TCF_Preview7 window;
        // The row hook was set before the window existed and does nothing until this pointer is
        // filled in.
        shownWindow = &window;
        // The tree grows while the pages arrive: Qt's model checks follow every insertion.
        const QAbstractItemModelTester tester(window.ppOutline->outline(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        interaction.onModal = [&](QDialog* dialog) -> int {
            dialog->show();
            // The hook returns an int, so the checks stand in void lambdas called on the spot. If
            // one fails, the lines after it still run and the dialog is closed.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(window.executed() && !window.ppViewer1->isGenerating(), 10000); }();
            ReportOutlineModel* outline = window.ppOutline->outline();
            QStringList groups;
            for (int r = 0; r < outline->rowCount(); ++r)
                groups << outline->index(r, 0).data().toString();
            [&] {
                // The extra brackets keep the commas of the list from being read as separate
                // arguments of the macro.
                QCOMPARE(groups, (QStringList{"G1", "G2", "G3", "G4"}));
                const QModelIndex g1 = outline->index(0, 0);
                // The 50 rows of G1 run over from page 1 to page 2, so there are two page nodes
                // inside it.
                QCOMPARE(outline->rowCount(g1), 2);
                QCOMPARE(outline->index(1, 0, g1).data().toString(), QStringLiteral("Página 2"));
                const QModelIndex g3 = outline->index(2, 0);
                QTest::mouseClick(window.ppOutline->viewport(), Qt::LeftButton, Qt::NoModifier, window.ppOutline->visualRect(g3).center());
                QCOMPARE(window.ppViewer1->absolutePageNo(), outline->node(g3)->page);
                QVERIFY(window.ppViewer1->verticalPosition() > 0); // the group starts inside its page
                QCOMPARE(window.NumEdit1->Value(), double(outline->node(g3)->page));
            }();
            dialog->close();
            return 0;
        };
        window.Execute(&m_report);
        m_onRow = nullptr;
        QVERIFY2(nodesMidway >= 2 && nodesMidway < 4, qPrintable(QString::number(nodesMidway)));
    }

    void thumbnailsFollowThePageAndPage()
    {
        preview([](TCF_Preview7& w) {
            ReportThumbnailView& thumbs = *w.ppThumbnails;
            QCOMPARE(thumbs.model()->rowCount(), 8);
            // Drawn when in sight only: the first pages, not the whole day.
            QApplication::processEvents();
            // The number of whole pictures that fit, and one more for a picture cut off at the
            // edge: a panel 500 high with pictures 200 high gives 500 / 200 + 1 = 3. It is taken
            // before any scrolling, which would draw further pictures.
            const int inSight = thumbs.viewport()->height() / thumbs.visualRect(thumbs.model()->index(0, 0)).height() + 1;
            QVERIFY(thumbs.thumbnails()->drawnCount() > 0);
            QVERIFY2(thumbs.thumbnails()->drawnCount() <= inSight, qPrintable(QString::number(thumbs.thumbnails()->drawnCount())));
            w.SpeedButton6Click(w.SpeedButton6);
            // Rows count from 0 and pages from 1, so page 8 is row 7, and a click on row 2 below
            // leads to page 3.
            QCOMPARE(thumbs.currentIndex().row(), 7);
            const QModelIndex third = thumbs.model()->index(2, 0);
            thumbs.scrollTo(third);
            QTest::mouseClick(thumbs.viewport(), Qt::LeftButton, Qt::NoModifier, thumbs.visualRect(third).center());
            QCOMPARE(w.ppViewer1->absolutePageNo(), 3);
            QCOMPARE(thumbs.currentIndex().row(), 2);
        });
    }

    void findBarSearchesAcrossPages()
    {
        preview([](TCF_Preview7& w) {
            Person::press(QKeySequence(Qt::CTRL | Qt::Key_F));
            QLineEdit* find = w.ppFindBar->FindText;
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(find));
            // The text the bar opens with is selected, so the first key typed replaces it.
            QCOMPARE(find->selectedText(), QStringLiteral("<FindText>"));
            // Typed in small letters though the rows are in capitals, so this also shows that the
            // search ignores case. It finds parts of a text too: after DESTINO 15 the next row to
            // contain it is DESTINO 150, as 115 and the like differ right after "DESTINO 1".
            Person::type(QStringLiteral("destino 15"));
            QCOMPARE(find->text(), QStringLiteral("destino 15"));
            Person::press(Qt::Key_Return);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 1); // DESTINO 15, row 15
            Person::press(Qt::Key_Return);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 6); // DESTINO 150, row 150
            const TextMatch match = w.ppViewer1->currentMatch();
            QCOMPARE(w.ppViewer1->page(match.page).items[size_t(match.item)].text, QStringLiteral("DESTINO 150"));
            QCOMPARE(w.NumEdit1->Value(), 6.0);
            // Shift+Return searches backwards, from row 150 on page 6 to row 15 on page 1.
            Person::press(Qt::Key_Return, Qt::ShiftModifier);
            QCOMPARE(w.ppViewer1->absolutePageNo(), 1);
            find->selectAll();
            Person::type(QStringLiteral("DESTINO 999"));
            Person::press(Qt::Key_Return);
            QCOMPARE(w.L_Status->text(), QStringLiteral("Texto \"DESTINO 999\" não encontrado"));
            // A search without result also drops the earlier match, so no old place stays marked
            // beside the message.
            QVERIFY(!w.ppViewer1->currentMatch().isValid());
        });
    }

    // A search started while pages are being made goes on as they come.
    void searchGoesOnIntoPagesStillToCome()
    {
        ScopedInteraction interaction;
        TCF_Preview7 window;
        bool waited = false;
        m_onRow = [&](int row) {
            // At row 40 production is still near the beginning, and row 190 is far from made. The
            // search finds nothing yet and has to stay open, which isSearching() confirms right
            // after the call.
            if (row == 40)
                QTimer::singleShot(0, &window, [&] {
                    window.ppViewer1->findNext(QStringLiteral("destino 190"));
                    waited = window.ppViewer1->isSearching();
                });
        };
        interaction.onModal = [&](QDialog* dialog) -> int {
            dialog->show();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(window.executed() && !window.ppViewer1->isGenerating(), 10000); }();
            dialog->close();
            return 0;
        };
        window.Execute(&m_report);
        m_onRow = nullptr;
        QVERIFY(waited);
        // The match counts pages from 0 and the viewer from 1, so 7 and 8 mean the same page. The
        // viewer has moved there by itself when the page with row 190 came.
        QCOMPARE(window.ppViewer1->currentMatch().page, 7);
        QCOMPARE(window.ppViewer1->absolutePageNo(), 8);
    }

    // The paging group keeps its design size; every zoom entry fits the list's text field in
    // the font in use.
    void toolStripFitsItsTexts()
    {
        TCF_Preview7 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* paging = window.findChild<QWidget*>(QStringLiteral("Panel2"));
        QCOMPARE(paging->size(), QSize(155, 49));
        // The button's place is converted to the coordinates of the group, so the check also holds
        // when the button sits in a layout or container inside it.
        const QRect last(window.SpeedButton6->mapTo(paging, QPoint(0, 0)), window.SpeedButton6->size());
        QVERIFY(paging->contentsRect().contains(last)); // the row fits the group
        QComboBox* zoom = window.ZelvorComboBox1;
        QStyleOptionComboBox option;
        option.initFrom(zoom);
        // For a list that cannot be typed into, the style may draw the text in a field of another
        // size. The option has to say which kind it is, or the wrong width would be measured.
        option.editable = false;
        const QRect field = zoom->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, zoom);
        for (int i = 0; i < zoom->count(); ++i)
            QVERIFY2(zoom->fontMetrics().horizontalAdvance(zoom->itemText(i)) <= field.width(), qPrintable(zoom->itemText(i)));
        QVERIFY(zoom->width() >= 124);
        window.close();
    }

    // At a zoom that shows several pages at once, each page made into the view is painted as it
    // comes: the view is not left showing blank paper where a page now is.
    void pagesMadeInSightArePainted()
    {
        ReportViewer viewer;
        viewer.resize(900, 700);
        // The bars stay: one appearing would repaint the whole view and hide a page left unpainted.
        viewer.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewer.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewer.setZoomPercentage(12);
        // The report is set and the view shown before production starts, so the first paint of the
        // empty view is over before any page is waited for.
        viewer.setReport(&m_report);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Each page's place in the viewport, from the viewer's own measures, noted as it comes;
        // struck off by the first paint that covers it.
        struct Watch : QObject
        {
            std::map<int, QRect> unpainted;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint) {
                    const QRegion region = static_cast<QPaintEvent*>(event)->region();
                    for (auto it = unpainted.begin(); it != unpainted.end();)
                        it = region.contains(it->second) ? unpainted.erase(it) : std::next(it);
                }
                return false;
            }
        } watch;
        // The filter only looks on: it returns false for every event, so the viewport goes on to
        // paint as usual.
        viewer.viewport()->installEventFilter(&watch);
        int inSight = 0;
        connect(&viewer, &ReportViewer::pageAdded, &watch, [&](int index) {
            const ReportPage& page = viewer.page(index);
            const double perMm = viewer.pixelsPerMm();
            const int width = int(std::lround(page.widthMm * perMm));
            const int height = int(std::lround(page.heightMm * perMm));
            // Pages stand one below another, with the same gap above the first and between them.
            // If the gap were 10 and a page 130 high, the page with index 2 would start at 10 + 2
            // * 140 = 290, less the distance scrolled.
            const int top = ReportViewer::DeadSpace + index * (height + ReportViewer::DeadSpace) - viewer.verticalScrollBar()->value();
            const int left = std::max(ReportViewer::DeadSpace, (viewer.viewport()->width() - width) / 2) - viewer.horizontalScrollBar()->value();
            // Only the part within the viewport counts, less two pixels on each side to leave room
            // for rounding at the edges. A page entirely out of sight comes out empty and is not
            // waited for.
            const QRect place = QRect(left, top, width, height).intersected(viewer.viewport()->rect()).adjusted(2, 2, -2, -2);
            if (!place.isEmpty()) {
                watch.unpainted[index] = place;
                ++inSight;
            }
        });
        viewer.printToDevices();
        QTRY_VERIFY(!viewer.isGenerating());
        // Without this the test could pass with hardly a page in sight, when there was nothing to
        // be painted.
        QVERIFY2(inSight >= 3, "several pages are in sight at this zoom");
        QTRY_VERIFY2(watch.unpainted.empty(), qPrintable(QStringLiteral("%1 page(s) in sight not painted").arg(watch.unpainted.size())));
    }

    // The window is closed from the row hook itself, in the middle of building a page and not
    // between two. Production must stop there: fewer than eight pages exist, and the viewer no
    // longer counts as generating.
    void closingWhileProducingStopsCleanly()
    {
        ScopedInteraction interaction;
        TCF_Preview7 window;
        m_onRow = [&](int row) {
            if (row == 60)
                window.close();
        };
        // Waits only for the dialog to vanish. preview() would wait for production to end and then
        // run a scenario on a window already closed.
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
        // Execute() has returned, but the window object still exists in this function, so its
        // viewer can be asked how far it got.
        QVERIFY(window.ppViewer1->pageCount() < 8);
        QVERIFY(!window.ppViewer1->isGenerating());
    }
};

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
