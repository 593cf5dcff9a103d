// The base form, the print form's guarded click, the report window and its export.

#include "BackgroundRun.h"
#include "DBLookupComboBox.h"
#include "DataSetProvider.h"
#include "DateEdit.h"
#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "ErrorOf.h"
#include "LoadedModule.h"
#include "ModuleApplication.h"
#include "OffscreenPlatform.h"
#include "Person.h"
#include "PreEmbarqueModule.h"
#include "PreEmbarqueReportData.h"
#include "Query.h"
#include "ReportProgressDialog.h"
#include "ReportViewer.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "TCF_Preview7.h"
#include "TF_RControlePreEmbarque.h"
#include "TGlobal_Library.h"
#include "TNumEdit.h"
#include "UtcDateTime.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// A report window of its own, to watch the click protocol.
class ProbeForm : public TCF_Print_Form7
{
public:
    // Each entry is the handler's name, a colon and the sender's object name, in the order the
    // clicks came, so one comparison checks both which handler ran and which object it was given.
    QStringList calls;
    // Runs inside the handler, while the form still counts as busy; tests use it to click again or
    // to throw from there. Left empty, the handler only records the call.
    std::function<void()> during;
    void B_VisualizaClick(QObject* Sender) override { handle(QStringLiteral("Visualiza"), Sender); }
    void B_ImprimeClick(QObject* Sender) override { handle(QStringLiteral("Imprime"), Sender); }

private:
    void handle(const QString& name, QObject* Sender)
    {
        // The call is recorded before `during` runs, so a handler that throws still counts. The
        // sender is dereferenced here and must not be null.
        calls << name + QLatin1Char(':') + Sender->objectName();
        if (during)
            during();
    }
};

} // namespace

// Qt Test runs `initTestCase` once, then `init` and `cleanup` around each test function and around
// each row of its data table. The module and the recorded boxes are therefore new for each test,
// while the database in `m_fixture` is shared, and what one test writes there is still present in
// the next.
class ReportWindowTest : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run. A test that changes a table or the clock has to put it back, or be
    // written so that the leftover does no harm.
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<ScopedInteraction> m_ui;
    std::unique_ptr<LoadedModule> m_module;
    QDate m_day; // the shipping day of the fixture's order

    // Holds the error boxes raised since `init`, so comparing it with an empty list also proves
    // that no earlier step of the same test failed with a box.
    QStringList errors() const { return m_ui->texts(ScopedInteraction::Box::Error); }

    // The window shown and active, and the keyboard gone from the company list into the date as
    // a person's Tab takes it.
    static bool tabbedIntoTheDate(TF_RControlePreEmbarque& form)
    {
        // Failure is reported by the return value because QVERIFY expands to a plain `return`,
        // which does not compile in a function returning bool. Callers wrap the call in QVERIFY.
        form.show();
        if (!QTest::qWaitForWindowActive(&form) || !QTest::qWaitFor([&] { return form.DBLookupComboBoxEmpresa->hasFocus(); }))
            return false;
        // Tab goes out only once the company list has the keyboard; sent earlier, it would start
        // from some other place in the focus order.
        Person::press(Qt::Key_Tab);
        return QTest::qWaitFor([&] { return form.cxDateEditData->hasFocus(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        m_fixture = std::make_unique<SubstituteFixture>();
        // A fixed day in the past, so it differs from the current date that a newly shown window
        // preselects, and a date set by a test can be told from the default.
        m_day = QDate(2024, 3, 5);
        const QString day = m_day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        // One order on `m_day` with a single lot row of product 1, which gives a one-page report.
        // Companies 1 and 2 are the ones offered in the list; the tests of refused companies rely
        // on 3 and 99 being absent here.
        m_fixture->db().exec(QStringLiteral(R"SQL(
INSERT INTO "tarvo_fis.empresa" VALUES (1, 'FRIGO UM', 'CAMPO GRANDE', 'MS', 1234), (2, 'FRIGO DOIS', 'X', 'MS', 5);
INSERT INTO "tarvo_pec.destino_abate" VALUES (1, 'CHINA', 'CN'), (2, 'CHILE', 'CL');
INSERT INTO "tarvo_ven.produto" VALUES (1, 11, 'BIFE', 'CAIXA', 'SCO');
INSERT INTO "tarvo_mat.material" VALUES (11);
INSERT INTO "tarvo_ven.pedido" VALUES (10, 1, '%1');
INSERT INTO "tarvo_ven.item_pedido" VALUES (100, 10, NULL, 1);
INSERT INTO "tarvo_ven.item_pedido_lote" VALUES (1000, 100, 1, '2024-03-01 00:00:00', 12.5);
)SQL").arg(day));
        // Has to be set before `init` builds the first LoadedModule; `initTestCase` runs ahead of
        // it.
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_fixture->settingsFile()));
    }

    void init()
    {
        m_ui = std::make_unique<ScopedInteraction>();
        // A failed check returns from its test at once, so a test that moved the clock may not
        // have reached the line that moves it back.
        m_fixture->db().setClockOffset(0);
        m_module = std::make_unique<LoadedModule>(m_fixture->connectText(QStringLiteral("1")));
    }

    void cleanup()
    {
        // The module goes first, so the interaction object outlives it, mirroring the order in
        // `init`.
        m_module.reset();
        m_ui.reset();
    }

    void clickRunsTheHandlerWithTheButtonAsSender()
    {
        ProbeForm form;
        form.B_Visualiza->click();
        // The menu path is called with the menu action as sender, yet the expected entry names
        // `B_Imprime`: the handler sees the button whichever way the command was started.
        form.Imprime1Click(form.Imprime1);
        form.B_Imprime->click();
        QCOMPARE(form.calls, (QStringList{"Visualiza:B_Visualiza", "Imprime:B_Imprime", "Imprime:B_Imprime"}));
        QVERIFY(!form.botaoClicado());
    }

    // The guard belongs to the form and not to one button: while Imprime runs, neither a second
    // Imprime nor a Visualiza reaches its handler, and no box tells the user so.
    void aSecondClickWhileRunningIsDroppedSilently()
    {
        ProbeForm form;
        form.during = [&] {
            form.during = nullptr;
            form.B_Imprime->click();
            form.B_Visualiza->click();
        };
        form.B_Imprime->click();
        QCOMPARE(form.calls, QStringList{"Imprime:B_Imprime"});
        QCOMPARE(errors(), QStringList());
    }

    // The click itself has to catch the exception, show its text in an error box and release the
    // guard. Were `botaoClicado` to stay true, the second click would be dropped like one made
    // during a run.
    void anErrorInTheHandlerLeavesTheNextClickWorking()
    {
        ProbeForm form;
        form.during = [&] { throw std::runtime_error("falhou"); };
        form.B_Imprime->click();
        QCOMPARE(errors(), QStringList{"falhou"});
        QVERIFY(!form.botaoClicado());
        form.during = nullptr;
        form.B_Imprime->click();
        // Two calls: the one that threw, recorded before the throw, and the one after it.
        QCOMPARE(form.calls.size(), 2);
    }

    void enterMovesToTheNextControl()
    {
        ProbeForm form;
        auto* first = new QLineEdit(form.ClientArea);
        auto* second = new QLineEdit(form.ClientArea);
        // Moved down so that the two boxes do not overlap. Enter follows the focus order, which by
        // default is the order of creation and not the position.
        second->move(0, 30);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        // The count of 0 below shows that the form takes Enter before the line edit acts on it;
        // otherwise the box would emit `returnPressed` as well as losing the focus.
        QSignalSpy returned(first, &QLineEdit::returnPressed);
        Person::press(Qt::Key_Return);
        QTRY_VERIFY(second->hasFocus());
        QCOMPARE(returned.count(), 0);
    }

    // A grid leaves Enter unused, so the key travels on to the grid's parents: it still moves
    // the current cell one column, once.
    void enterInAGridMovesOneColumn()
    {
        ProbeForm form;
        QStandardItemModel model(3, 4);
        auto* grid = new QTableView(form.ClientArea);
        grid->setModel(&model);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        grid->setCurrentIndex(model.index(1, 0));
        QTRY_VERIFY(grid->hasFocus());
        Person::press(Qt::Key_Return);
        // From (1,0) a single Enter must land on (1,1). Handled once by the grid and again by a
        // parent, it would land on (1,2).
        QCOMPARE(grid->currentIndex(), model.index(1, 1));
        Person::press(Qt::Key_Return);
        Person::press(Qt::Key_Return);
        Person::press(Qt::Key_Return);
        // Three more presses go through columns 2 and 3 and back to 0. With four columns the walk
        // wraps within row 1 and does not go down to row 2.
        QCOMPARE(grid->currentIndex(), model.index(1, 0));
    }

    // Esc means nothing on the report window, and Enter walks the input controls only: the
    // command buttons never take the focus.
    void escAndEnterOnTheReportWindow()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.EditPedido->setFocus();
        QTRY_VERIFY(form.EditPedido->hasFocus());
        Person::press(Qt::Key_Escape);
        QVERIFY(form.isVisible());
        // Five presses from the order box are one more than the four Tab stops listed in
        // `firstFocusIsTheCompanyList`, so the step beyond the last input control is covered too.
        for (int i = 0; i < 5; ++i) {
            Person::press(Qt::Key_Return);
            QVERIFY2(!qobject_cast<QToolButton*>(Person::focused()), qPrintable(Person::focused()->objectName()));
        }
        Person::click(form.B_Sair);
        QVERIFY(!form.isVisible());
    }

    // What the user chose survives minimising the window; only a new showing starts afresh.
    void restoringKeepsTheUsersChoices()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Company 2 and `m_day` both differ from what a new showing selects, so a reset during the
        // restore would be noticed. After `hide` and `show` the company goes back to 1 and the
        // date leaves `m_day`.
        form.DBLookupComboBoxEmpresa->setKeyValue(2);
        form.cxDateEditData->setDate(m_day);
        Person::minimiseAndRestore(&form);
        QCOMPARE(form.DBLookupComboBoxEmpresa->keyValue().toInt(), 2);
        QCOMPARE(form.cxDateEditData->date(), m_day);
        form.hide();
        form.show();
        QCOMPARE(form.DBLookupComboBoxEmpresa->keyValue().toInt(), 1);
        QVERIFY(form.cxDateEditData->date() != m_day);
    }

    void fieldFlags()
    {
        Query query;
        query.setConnection(Global_Library->DBXConnection);
        query.setSql(QStringLiteral("select id_destino_abate ID, descricao NAME from tarvo_pec.destino_abate"));
        DataSetProvider provider;
        provider.setDataSet(&query);
        RowSet rows;
        rows.setProvider(&provider);
        rows.open();
        // Checked first so that the later `!required()` proves that `SetFlagField` cleared the
        // mark, and not that the field was optional from the start.
        QVERIFY(rows.field(0).required());
        // The lower-case "id" still finds the field aliased ID, so this call ignores letter case,
        // unlike `SetFlagKey` below. It replaces the flags of the named fields and drops their
        // required mark.
        TCF_Global_Form7::SetFlagField(rows, {QStringLiteral("id"), QStringLiteral("NAME")}, ProviderFlags(pfInUpdate));
        QCOMPARE(rows.field(0).providerFlags(), ProviderFlags(pfInUpdate));
        QVERIFY(!rows.field(0).required());
        // Field 1 is given `pfInWhere` and `pfHidden` to show what `SetFlagKey` does to a field it
        // does not name: it takes away `pfInWhere` and leaves the rest. The named field gains both
        // `pfInWhere` and `pfInKey`.
        rows.field(1).setProviderFlags(ProviderFlags(pfInUpdate) | pfInWhere | pfHidden);
        TCF_Global_Form7::SetFlagKey(rows, {QStringLiteral("ID")});
        QCOMPARE(rows.field(0).providerFlags(), ProviderFlags(pfInUpdate) | pfInWhere | pfInKey);
        QCOMPARE(rows.field(1).providerFlags(), ProviderFlags(pfInUpdate) | pfHidden);
        TCF_Global_Form7::SetFlagKey(rows, {QStringLiteral("name")}); // letter case counts: no key
        QCOMPARE(rows.field(1).providerFlags(), ProviderFlags(pfInUpdate) | pfHidden);
    }

    void showingPreselectsCompanyAndToday()
    {
        // Company 2 is the second row, so a window that merely selected the first entry of the
        // list would fail here.
        Global_Library->SetEmpresa(2);
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        const QDate before = QDate::currentDate();
        form.show();
        const QDate after = QDate::currentDate(); // the test may run across midnight
        QCOMPARE(form.windowTitle(), QStringLiteral("Relatório Controle Pré-Embarque"));
        QCOMPARE(form.DBLookupComboBoxEmpresa->keyValue().toInt(), 2);
        QCOMPARE(form.DBLookupComboBoxEmpresa->currentText(), QStringLiteral("( 02) FRIGO DOIS"));
        QVERIFY(form.cxDateEditData->date() == before || form.cxDateEditData->date() == after);
        // The two filters start differently: the destination has no value at all, while the order
        // starts at 0, which the label beside it shows as all orders.
        QVERIFY(form.DBLookupComboBox1->keyValue().isNull());
        QCOMPARE(form.EditPedido->Value(), 0.0);
        QCOMPARE(form.lbPedido->text(), QStringLiteral("<Todos>"));
    }

    // Typed as a person types it: a click in the box, then the digits; and again after the
    // date was cleared. Up arrow on a cleared date starts from today, never from year 100.
    void dateEditTakesTyping()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        DateEdit* edit = form.cxDateEditData;
        // The date edit's inner text box receives the mouse, but the focus is reported on the edit
        // itself, which is why the next check compares with `edit`.
        QLineEdit* text = edit->findChild<QLineEdit*>();
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(text->width() / 2, text->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        // The click fell in the middle of the text, yet the digits must fill from the day on: 05,
        // 03 and 2024 give 5 March 2024. Each later round types another date, so a value left from
        // the round before cannot pass.
        Person::type(QStringLiteral("05032024"));
        QCOMPARE(edit->date(), QDate(2024, 3, 5));
        // A first click at the year's end takes a whole date too.
        form.DBLookupComboBox1->setFocus();
        // The edit has to lose the focus first; only then is the next click again one that brings
        // the keyboard in, which is the case under test.
        QTRY_VERIFY(!edit->hasFocus());
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(text->width() - 2, text->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        Person::type(QStringLiteral("06042025"));
        QCOMPARE(edit->date(), QDate(2025, 4, 6));
        Person::press(Qt::Key_A, Qt::ControlModifier);
        Person::press(Qt::Key_Delete);
        QVERIFY(edit->isCleared());
        Person::type(QStringLiteral("17042023"));
        QCOMPARE(edit->date(), QDate(2023, 4, 17));
        QVERIFY(!edit->isCleared());
        Person::press(Qt::Key_A, Qt::ControlModifier);
        Person::press(Qt::Key_Backspace);
        QVERIFY(edit->isCleared());
        Person::press(Qt::Key_Up);
        QVERIFY(!edit->isCleared());
        // The tolerance of one day accepts both today itself and a step of one day from it, and
        // also a run across midnight.
        QVERIFY2(qAbs(edit->date().daysTo(QDate::currentDate())) <= 1, qPrintable(edit->date().toString(Qt::ISODate)));
    }

    void eightDigitsGiveTheDateFromEitherSide_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab from the company") << false;
        QTest::newRow("Shift+Tab from the destination") << true;
    }

    // The digits fill day, month and year from the start whichever side the keyboard came from.
    void eightDigitsGiveTheDateFromEitherSide()
    {
        QFETCH(bool, backwards);
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        QVERIFY(tabbedIntoTheDate(form));
        if (backwards) {
            Person::press(Qt::Key_Tab);
            QTRY_VERIFY(form.DBLookupComboBox1->hasFocus());
            // Qt's own date editors select their last section when entered backwards, so plain
            // behaviour would start the digits in the year. This row checks that they start at the
            // day here too.
            Person::press(Qt::Key_Tab, Qt::ShiftModifier);
            QTRY_VERIFY(form.cxDateEditData->hasFocus());
        }
        // Read as 18, 12 and 2026. No month is 18, so a mix-up of day and month could not give the
        // expected date.
        Person::type(QStringLiteral("18122026"));
        QCOMPARE(form.cxDateEditData->date(), QDate(2026, 12, 18));
    }

    void firstFocusIsTheCompanyList()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.DBLookupComboBoxEmpresa));
        QList<QWidget*> chain;
        // Follows Qt's focus ring from the company list and keeps visible widgets that accept Tab,
        // until four are found. The ring has no end, so at least four such stops must exist; later
        // ones are not looked at.
        for (QWidget* w = form.DBLookupComboBoxEmpresa; chain.size() < 4; w = w->nextInFocusChain()) {
            // The text box inside the date edit is the edit's own stop.
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !chain.contains(w->parentWidget()))
                chain << w;
        }
        QCOMPARE(chain, (QList<QWidget*>{form.DBLookupComboBoxEmpresa, form.cxDateEditData, form.DBLookupComboBox1, form.EditPedido}));
    }

    void noDestinationIsAConversionError()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        bool previewed = false;
        // Called with the dialog in place of a real modal run; the returned value is handed back
        // as its result. Here it only notes that a preview was about to open.
        m_ui->onModal = [&](QDialog*) {
            previewed = true;
            return 0;
        };
        form.B_Visualiza->click();
        QCOMPARE(errors(), QStringList{"Could not convert variant of type (Null) into type (Double)"});
        QVERIFY(!previewed);
        // The conversion fails before the report's rows are opened, so no data is left behind from
        // the refused click.
        QVERIFY(!form.data()->cds_Relatorio->isActive());
        QVERIFY(!form.botaoClicado());
    }

    // A company in force that the list does not offer (one the login may not work with, or one the
    // register does not hold) is never reported: the window says why instead of a blank box, and
    // Visualiza says it again. A company chosen from the list then stands.
    void aCompanyNotOfferedIsNeverReported_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("message");
        // Company 3 gets a register row in the test itself and is refused for lack of a right; 99
        // has no row anywhere. The two cases must give different messages.
        QTest::newRow("no right") << 3 << "O usuário TESTE não pode trabalhar com a empresa 3.";
        QTest::newRow("not registered") << 99 << "A empresa 99 não está cadastrada.";
    }

    void aCompanyNotOfferedIsNeverReported()
    {
        QFETCH(int, company);
        QFETCH(QString, message);
        // The test runs once for each data row against the same database, so the second run meets
        // the row already there; OR IGNORE lets it pass.
        m_fixture->db().exec(QStringLiteral("INSERT OR IGNORE INTO \"tarvo_fis.empresa\" VALUES (3, 'FRIGO TRES', 'Y', 'SP', 7)"));
        Global_Library->SetEmpresa(company);
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.DBLookupComboBoxEmpresa->currentText(), QString());
        QCOMPARE(form.L_Aguarde->text(), message + QStringLiteral(" Escolha uma empresa da lista."));
        // Destination and date are set to values that would give a report, which leaves the
        // company as the only reason to refuse.
        form.DBLookupComboBox1->setKeyValue(1);
        form.cxDateEditData->setDate(m_day);
        bool previewed = false;
        m_ui->onModal = [&](QDialog*) {
            previewed = true;
            return 0;
        };
        Person::click(form.B_Visualiza);
        // The box carries the bare message, while the status line adds the advice to choose from
        // the list.
        QCOMPARE(errors(), QStringList{message});
        QVERIFY(!previewed);
        QVERIFY(!form.data()->cds_Relatorio->isActive());
        Person::switchAwayAndBack(&form);
        QTRY_VERIFY(form.DBLookupComboBoxEmpresa->hasFocus());
        // Down in the blank list picks an offered company, and that choice must also clear the
        // status line. Either 1 or 2 is accepted, since the test does not depend on the order of
        // the list.
        Person::press(Qt::Key_Down);
        QCOMPARE(form.L_Aguarde->text(), QString());
        const int chosen = form.DBLookupComboBoxEmpresa->keyValue().toInt();
        QVERIFY2(chosen == 1 || chosen == 2, qPrintable(QString::number(chosen)));
    }

    // Once the box closes, the keyboard is on the date to type it.
    void aClearedDateStopsBeforeAnyQuery()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // With the destination chosen, the date is the only value missing, so the message cannot
        // come from the destination's conversion error.
        form.DBLookupComboBox1->setKeyValue(1);
        form.cxDateEditData->clearDate();
        Person::click(form.B_Visualiza);
        QCOMPARE(errors(), QStringList{"Informe a data de expedição."});
        Person::switchAwayAndBack(&form);
        QTRY_VERIFY(form.cxDateEditData->hasFocus());
    }

    // Tab leaves the date for the destination at once; day, month and year are the arrows'.
    void tabLeavesTheDate()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        QVERIFY(tabbedIntoTheDate(form));
        form.cxDateEditData->setDate(QDate(2024, 3, 5));
        form.cxDateEditData->setSelectedSection(QDateTimeEdit::DaySection);
        // The arrows walk the text into the month.
        for (int i = 0; i < 3 && form.cxDateEditData->currentSection() != QDateTimeEdit::MonthSection; ++i)
            Person::press(Qt::Key_Right);
        // The loop also ends after three presses, enough for two digits and a separator; this
        // check makes sure that it ended because the month was reached.
        QCOMPARE(form.cxDateEditData->currentSection(), QDateTimeEdit::MonthSection);
        // Up acts on the current section alone: 5 March becomes 5 April 2024, with the day
        // unchanged.
        Person::press(Qt::Key_Up);
        QCOMPARE(form.cxDateEditData->date(), QDate(2024, 4, 5));
        // The month is current and the year still follows it, so a Tab that walked through the
        // sections would stay inside the date edit.
        Person::press(Qt::Key_Tab);
        QTRY_VERIFY(form.DBLookupComboBox1->hasFocus());
        Person::press(Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(form.cxDateEditData->hasFocus());
        Person::press(Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(form.DBLookupComboBoxEmpresa->hasFocus());
        // A cleared date is left by Tab too.
        Person::press(Qt::Key_Tab);
        QTRY_VERIFY(form.cxDateEditData->hasFocus());
        form.cxDateEditData->clearDate();
        Person::press(Qt::Key_Tab);
        QTRY_VERIFY(form.DBLookupComboBox1->hasFocus());
    }

    // The company list shows its focus frame as the window opens.
    void theFocusShowsWhenTheWindowOpens()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY(form.DBLookupComboBoxEmpresa->hasFocus());
        QStyleOption option;
        option.initFrom(form.DBLookupComboBoxEmpresa);
        QVERIFY(option.state & QStyle::State_HasFocus);
        // Some styles draw the focus frame only when this state is set, and Qt normally sets it
        // after keyboard navigation. No key has been pressed here, so the window has to turn it on
        // itself.
        QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
    }

    // A day without boxes: the blank page, and the status says why.
    void aDayWithoutBoxesSaysSo()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        form.DBLookupComboBox1->setKeyValue(1);
        // The only order is on 5 March, so 6 March has no rows while the other filters stay valid.
        form.cxDateEditData->setDate(m_day.addDays(1));
        QString status;
        int pages = 0;
        // Kept apart from the `onModal` lambda because the QTRY macros leave with a plain
        // `return`, which a lambda returning int does not allow. After a timeout `pages` stays 0
        // and the comparison below fails.
        auto shown = [&](QDialog* dialog) {
            auto* preview = static_cast<TCF_Preview7*>(dialog);
            preview->show();
            // The pages are made while events are processed after `show`, so the page count and
            // the status are final only once the viewer has stopped generating.
            QTRY_VERIFY_WITH_TIMEOUT(preview->executed() && !preview->ppViewer1->isGenerating(), 10000);
            pages = preview->ppViewer1->pageCount();
            status = preview->L_Status->text();
            preview->close();
        };
        m_ui->onModal = [&](QDialog* dialog) -> int {
            shown(dialog);
            return 0;
        };
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(pages, 1);
        QCOMPARE(status, QStringLiteral("Nenhuma caixa para os filtros escolhidos."));
    }

    void previewShowsTheReport()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        form.DBLookupComboBox1->setKeyValue(1);
        form.cxDateEditData->setDate(m_day);
        int pages = 0;
        QString product;
        bool current = false;
        auto shown = [&](QDialog* dialog) {
            auto* preview = static_cast<TCF_Preview7*>(dialog);
            // The global pointer has to name this preview while it is open, and has to be null
            // again once the click has returned, as the last check of the test shows.
            current = CF_Preview7 == preview;
            preview->show();
            QTRY_VERIFY_WITH_TIMEOUT(preview->executed() && !preview->ppViewer1->isGenerating(), 10000);
            pages = preview->ppViewer1->pageCount();
            // The viewer's page is a list of drawn items tagged with the element they came from,
            // so the product name can be read from the finished page and not from the data.
            for (const DisplayItem& item : preview->ppViewer1->page(0).items) {
                if (item.element == QLatin1String("ppDBText6"))
                    product = item.text;
            }
            preview->close();
        };
        m_ui->onModal = [&](QDialog* dialog) -> int {
            shown(dialog);
            return 0;
        };
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        QVERIFY(current);
        QCOMPARE(pages, 1);
        QCOMPARE(product, QStringLiteral("BIFE"));
        QVERIFY(!CF_Preview7);
    }

    void printCancelledPrintsNothing()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        form.DBLookupComboBox1->setKeyValue(1);
        form.cxDateEditData->setDate(m_day);
        int dialogs = 0;
        // Takes the place of the print dialog: returning false means that the user cancelled, true
        // that printing goes on. The PDF format keeps the test independent of an installed
        // printer.
        m_ui->onPrint = [&](QPrinter& printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            return false;
        };
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
        QCOMPARE(dialogs, 1);
        QCOMPARE(errors(), QStringList());
        // The rows are loaded before the dialog is asked for, so they remain after a cancel. The
        // single lot row gives ten records, so this number is not a count of lots.
        QCOMPARE(form.data()->cds_Relatorio->recordCount(), 10);
    }

    // The rows load under the busy cursor (the window still answers) with what it waits for in the
    // status line; both go, and so does Cancelar, when the rows are there.
    void loadingShowsTheBusyCursorAndAStatus()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        form.DBLookupComboBox1->setKeyValue(1);
        form.cxDateEditData->setDate(m_day);
        QStringList whileLoading;
        const auto seen = [&](const QString& when) {
            // One line holds the moment, the cursor's number, whether Cancelar is visible and the
            // status text, so a single list comparison covers their values and their order.
            whileLoading << QStringLiteral("%1: %2 %3 %4")
                                .arg(when)
                                .arg(int(form.cursor().shape()))
                                .arg(form.B_Cancela->isVisible() ? QStringLiteral("Cancelar") : QStringLiteral("-"))
                                .arg(form.L_Aguarde->text());
        };
        // Emitted once for the report rows and once for the single product's code list, hence the
        // two "progress" entries expected below.
        connect(form.rowsRun(), &BackgroundRun::progressed, &form, [&] { seen(QStringLiteral("progress")); });
        m_ui->onModal = [&](QDialog* dialog) -> int {
            seen(QStringLiteral("preview"));
            dialog->close();
            return 0;
        };
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        const QString busy = QStringLiteral("progress: %1 Cancelar ").arg(int(Qt::BusyCursor));
        // The third entry ends in a blank because the status text is empty by then: cursor, button
        // and status are back to normal before the preview opens, not after it closes.
        QCOMPARE(whileLoading, (QStringList{busy + QStringLiteral("Consultando os dados do relatório ..."),
                                            busy + QStringLiteral("Consultando os códigos de rastreabilidade: produto 1 de 1 ..."),
                                            QStringLiteral("preview: %1 - ").arg(int(Qt::ArrowCursor))}));
        QCOMPARE(errors(), QStringList());
    }

    // Printing from the window: the job is named "Report" and the pages go under a progress
    // window that the user may cancel.
    void printNamesTheJobAndShowsProgress()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        form.DBLookupComboBox1->setKeyValue(1);
        form.cxDateEditData->setDate(m_day);
        QString job;
        m_ui->onPrint = [&](QPrinter& printer) {
            // Read before the printer is changed here, so it proves that the window named the job
            // before the dialog came up.
            job = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        QString progressShown;
        m_ui->onModal = [&](QDialog* dialog) -> int {
            auto* progress = qobject_cast<ReportProgressDialog*>(dialog);
            if (!progress)
                return 0;
            progress->show();
            progressShown = progress->L_Progresso->text();
            // The progress window has to close by itself when printing ends. Its own result is
            // then passed on as a modal run would do; -1 stands for a window still open after ten
            // seconds.
            const bool ended = QTest::qWaitFor([&] { return !progress->isVisible(); }, 10000);
            return ended ? progress->result() : -1;
        };
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(job, QStringLiteral("Report"));
        QCOMPARE(progressShown, QStringLiteral("Página 1"));
        // A file with content shows that the pages went through the printer set up in `onPrint`,
        // and not only that no error appeared.
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY(!form.botaoClicado());
    }

    void modalExportChecksTheServerClock_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<bool>("shown");
        // The limit is inclusive and the same in both directions. Against a local time of
        // 15:00:00, a server at 18:00:00 or 12:00:00 agrees, while 18:00:01 and 11:59:59 do not.
        QTest::newRow("3 hours ahead still passes") << 3 * 3600 << true;
        QTest::newRow("3 hours and 1 second ahead") << 3 * 3600 + 1 << false;
        QTest::newRow("3 hours behind still passes") << -3 * 3600 << true;
        QTest::newRow("3 hours and 1 second behind") << -3 * 3600 - 1 << false;
    }

    void modalExportChecksTheServerClock()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(bool, shown);
        // The clocks as the export compares them, at a fixed moment.
        const QDateTime local = UtcDateTime::of(QDate(2024, 3, 5), QTime(15, 0, 0));
        QCOMPARE(PreEmbarqueModule::clocksAgree(local.addSecs(offsetSeconds), local), shown);
    }

    void modalExportWarnsWhenTheClocksDiffer()
    {
        // Four hours is beyond the three-hour limit, so the export shows the warning and returns
        // without running a window. With the offset back at 0, the same call gets as far as the
        // modal run.
        m_fixture->db().setClockOffset(4 * 3600);
        bool ran = false;
        m_ui->onModal = [&](QDialog*) {
            ran = true;
            return 0;
        };
        PreEmbarqueModule::openReport(true);
        QVERIFY(!ran);
        QCOMPARE(m_ui->texts(ScopedInteraction::Box::Warning), QStringList{"Data/hora do servidor é muito diferente do computador local."});
        m_fixture->db().setClockOffset(0);
        PreEmbarqueModule::openReport(true);
        QVERIFY(ran);
        QVERIFY(!F_RControlePreEmbarque || !F_RControlePreEmbarque->isVisible());
    }

    // The non-modal export fails back to the host when the window cannot be shown, and leaves
    // no half-shown window behind.
    void nonModalExportFailsWhenShowingFails()
    {
        // With the company table renamed, the window's own queries fail while it is being shown,
        // which is the failure the caller must receive.
        m_fixture->db().exec(QStringLiteral(R"SQL(ALTER TABLE "tarvo_fis.empresa" RENAME TO "sem_empresa")SQL"));
        const QString error = errorOf<DatabaseError>([] { PreEmbarqueModule::openReport(false); });
        // The name is restored before any check, because a failing QVERIFY leaves the function at
        // once and the later tests need the table.
        m_fixture->db().exec(QStringLiteral(R"SQL(ALTER TABLE "sem_empresa" RENAME TO "tarvo_fis.empresa")SQL"));
        QVERIFY2(error.startsWith(QLatin1String("ORA-")), qPrintable(error));
        // The error goes to the caller as an exception, so no box may appear as well.
        QVERIFY(m_ui->boxes.empty());
        QVERIFY(!F_RControlePreEmbarque);
        // The global pointer alone would miss a window that was created but not recorded there, so
        // the application's own list of windows is searched too.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TF_RControlePreEmbarque*>(w) || !w->isVisible());
    }

    // Without a display the module asks its own application object to draw off screen, and
    // leaves the host's environment as it found it.
    void noDisplayMeansOffscreenArguments()
    {
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        const QStringList arguments = ModuleApplication::platformArguments();
        // The choice of platform is returned as arguments only; setting the variable instead would
        // change the host's environment.
        QVERIFY(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
        // A platform chosen by the host wins even without a display, so this second call must
        // return no arguments.
        qputenv("QT_QPA_PLATFORM", "xcb");
        const QStringList withPlatform = ModuleApplication::platformArguments();
        // Put back before the comparisons, since a failed one returns at once. A null value means
        // that the variable was not set, which differs from set but empty, so it is unset again.
        for (const auto& [name, value] : {std::pair{"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}, {"QT_QPA_PLATFORM", platform}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
#ifdef Q_OS_LINUX
        QCOMPARE(arguments, (QStringList{"-platform", "offscreen"}));
#else
        QCOMPARE(arguments, QStringList());
#endif
        QCOMPARE(withPlatform, QStringList());
    }

    void nonModalExportReturnsWithTheWindowOpen()
    {
        PreEmbarqueModule::openReport(false);
        TF_RControlePreEmbarque* first = F_RControlePreEmbarque;
        QVERIFY(first && first->isVisible());
        PreEmbarqueModule::openReport(false);
        // The second call opens another window and moves the global pointer to it. The first stays
        // open, and only the saved pointer still reaches it.
        QVERIFY(F_RControlePreEmbarque != first);
        QVERIFY(first->isVisible() && F_RControlePreEmbarque->isVisible());
    }
};

// Builds the application object and runs the private slots. The include after it is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ReportWindowTest)
#include "tst_report_window.moc"
