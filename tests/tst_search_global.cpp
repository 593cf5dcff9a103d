// The module-wide search dialog driven as a person uses it: keys to the focused control, clicks
// on the real buttons, titles and rows. The statements the substitute server receives measure
// the word search and the title clicks; the dialog is the module's own instance, reused from
// call to call. While a search works on the server the dialog paints, takes keys and Esc stops
// the statement, on the substitute (a table the statement reads made endless) and on the
// PostgreSQL server the test command started (a function the statement calls made to sleep).

#include "DataGrid.h"
#include "DataGridHeader.h"
#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "HostForm.h"
#include "LoadedModule.h"
#include "PaintCounter.h"
#include "Person.h"
#include "PostgresAdmin.h"
#include "Query.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SearchFixture.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SearchScript.h"
#include "SlowTraceability.h"
#include "TF_PesquisaGlobal7.h"
#include "TGlobal_Library.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// QTest::addColumn and QFETCH can only carry a type known to the meta-type system; this
// declaration lets the style column of the data table hold a pgStyle.
Q_DECLARE_METATYPE(pgStyle)

namespace {

// The columns are counted from 1 in a Call and from 0 in the grid: descricao is field 2 for Open,
// but column 1 for a title click.
const QString Destinos = QStringLiteral("select id_destino_abate, descricao, sigla from tarvo_pec.destino_abate");

QString marked(const QString& sql, const QString& where = QString(), const QString& order = QString())
{
    return SearchScript::marked(sql, where, order);
}

// A file that can't be opened gives an empty array, the same as an empty file; the QFile closes
// itself when the function returns.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test describes one call of the dialog in a Call and hands it to run() with a scenario, a
// function that presses keys and clicks while Open is still waiting. Checks inside a scenario end
// only the scenario when they fail, so results needed later are copied into locals or read from
// the returned Run. The fixture, module and host window are shared by the tests, so a test that
// changes the connection, the server or the module puts it back.
class GlobalSearchTest : public QObject
{
    Q_OBJECT

private:
    // The module connects to the fixture's database and the host window is created on top of the
    // loaded module, so the three are built in this order and the last two are released in
    // reverse.
    std::unique_ptr<SearchFixture> m_fixture;
    std::unique_ptr<LoadedModule> m_module;
    std::unique_ptr<HostForm> m_host;

    // The arguments of one Open call, with defaults that suit Destinos. Positions count from 1:
    // result field 1 is the id, default field 2 is DESCRICAO. Operator 3 searches for the text
    // anywhere (LIKE '%CH%'), 1 for a beginning, 4 for equality, and 0 selects none.
    struct Call
    {
        QString sql = Destinos;
        int resultField = 1;
        int defaultField = 2;
        int defaultOperator = 3;
        pgStyle style = pgWordSearch;
        QString orderField;
    };

    // Adds to what was seen of the dialog what came out of the call: its return value, the
    // statements sent and the error texts. The result stays an invalid QVariant when Open throws.
    struct Run : SearchScript::Seen
    {
        QVariant result;
        QStringList statements;
        QStringList errors;
    };

    // The global pointer is read again at each call, so the reference belongs to the module loaded
    // now; the long-search test unloads and reloads the module, and a reference kept across that
    // would be stale.
    static TF_PesquisaGlobal7& dialog() { return *F_PesquisaGlobal7; }

    // Opens the module's dialog and runs the scenario while it is shown and active; whatever the
    // scenario leaves open is cancelled.
    Run run(const Call& call, const std::function<void(TF_PesquisaGlobal7&)>& scenario)
    {
        Run r;
        ScopedInteraction interaction;
        // Must be set before Open is called: Open returns only once the dialog is closed, so the
        // scenario has to run from this handler, inside the call.
        interaction.onModal = [&](QDialog* d) { return SearchScript::showModal(d, dialog(), r, [&] { scenario(dialog()); }); };
        {
            SearchScript::Trace trace;
            // An error thrown while opening becomes an entry in errors, so a test can compare it
            // like a message box text, and the statements sent up to then are still collected
            // below.
            try {
                r.result = dialog().Open(call.sql, call.resultField, call.defaultField, call.defaultOperator, call.style, call.orderField);
            } catch (const DatabaseError& e) {
                r.errors << e.text();
            }
            // Copied while the trace still exists; it covers this call alone, so statements of an
            // earlier call never appear in the list.
            r.statements = trace.statements;
        }
        // The next dialog gets its keys through the focused control, so the host window has to be
        // active again before another call.
        m_host->takeActivationBack();
        // Appended after a thrown error, so errors holds the exception text first and then the
        // texts of the error boxes.
        r.errors << interaction.texts(ScopedInteraction::Box::Error);
        return r;
    }

    // A step is a verb and its argument, such as "key:F3", "type:ch", "click:B_Localiza",
    // "title:2" or "dclick:0". Titles and rows count from 0, so "title:2" clicks SIGLA in
    // Destinos.
    static void perform(TF_PesquisaGlobal7& d, const QString& step) { SearchScript::perform(d, step); }

    // Taking the array by reference lets the compiler deduce its length N, so the caller passes no
    // count.
    template <size_t N>
    static void runAsTheDba(PostgresAdmin& dba, const char* const (&statements)[N])
    {
        for (const char* statement : statements) {
            const QString answer = dba.run(QLatin1String(statement));
            // A failed statement ends this helper, so the ones after it are not sent; the test is
            // marked as failed, but the caller goes on.
            QVERIFY2(!answer.startsWith(QLatin1String("error")), qPrintable(answer));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SearchFixture>();
        // Set before the module is loaded, as it is again at each reload, so that loading finds
        // the settings file of this fixture.
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_fixture->settingsFile()));
        m_module = std::make_unique<LoadedModule>(m_fixture->connectText());
        m_host = std::make_unique<HostForm>();
        // Without an active window there is no focus widget and key presses would go nowhere, so
        // the whole test case stops here instead of failing step by step.
        QVERIFY(m_host->isActiveWindow());
        QVERIFY(F_PesquisaGlobal7);
    }

    void cleanupTestCase()
    {
        // The window goes before the module it was created on; the fixture stays until the test
        // object itself is destroyed.
        m_host.reset();
        m_module.reset();
    }

    // QtTest calls this before every test function and every data row. It is needed because the
    // dialog outlives each call and keeps its text and case mode, which would otherwise change the
    // statements of the next row.
    void init()
    {
        // Every test starts as a fresh user would: no search text, upper case.
        dialog().Word_Search->clear();
        dialog().RadioMaiuscula->setChecked(true);
    }

    // Each row is one call: its arguments, the steps, then what is expected. When open is false
    // the rows and focus columns are only fillers and are not checked; with open true an empty
    // focus is not checked either. "~" is the rendering of a call that returned no choice, either
    // cancelled or left open and then cancelled by run().
    void statements_data()
    {
        QTest::addColumn<pgStyle>("style");
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<int>("defaultOperator");
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("result");

        // The first statement when no order field is given; rows that pass one expect an ORDER BY
        // from the first statement on.
        const QString open = marked(Destinos);
        // The blank at the end belongs to the expected text, since the statements are compared as
        // whole strings.
        const QString ch = QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%CH%' ");
        const QString hong = QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%HONG%' ");
        const QString grid = QStringLiteral("view");
        const QString box = QStringLiteral("Word_Search");

        // Typing "hong" in upper-case mode gives %HONG% against Upper(column). One row matches, so
        // the dialog closes by itself and returns its field 1, the id 3.
        QTest::newRow("one row found confirms it at once")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"type:hong", "key:Return"}
            << QStringList{open, marked(Destinos, hong)} << false << 0 << QString() << "3";
        // Two rows match %CH%, so there is a choice left to make: the dialog stays open, and "~"
        // comes from the cancelling at the end of the run.
        QTest::newRow("several rows: the first is current, the focus stays in the box")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"type:ch", "key:Return"}
            << QStringList{open, marked(Destinos, ch)} << true << 2 << box << "~";
        QTest::newRow("no row: an empty grid, the focus goes to the grid")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"type:nada", "key:Return"}
            << QStringList{open, marked(Destinos, "WHERE Upper(\"DESCRICAO\") LIKE '%NADA%' ")} << true << 0 << grid << "~";
        QTest::newRow("typing alone sends nothing")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"type:hong"} << QStringList{open} << true << 7 << box << "~";
        QTest::newRow("F3 searches")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"type:ch", "key:F3"}
            << QStringList{open, marked(Destinos, ch)} << true << 2 << box << "~";
        QTest::newRow("the Localizar button searches")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"type:hong", "click:B_Localiza"}
            << QStringList{open, marked(Destinos, hong)} << false << 0 << QString() << "3";
        // Operator 1 puts only a % after the text, so an empty text gives LIKE '%'. That matches
        // any value but not a null, hence 6 rows of the 7.
        QTest::newRow("an empty search text is searched too")
            << pgWordSearch << 3 << 1 << QString() << QStringList{"key:Return"}
            << QStringList{open, marked(Destinos, "WHERE Upper(\"SIGLA\") LIKE '%' ")} << true << 6 << box << "~";
        // Identical case leaves out Upper() and sends the text as typed. The click on the radio
        // button takes the focus, so the box is clicked again before typing.
        QTest::newRow("identical case with =")
            << pgWordSearch << 2 << 4 << QString() << QStringList{"click:RadioIdentico", "click:Word_Search", "type:Chile", "key:Return"}
            << QStringList{open, marked(Destinos, "WHERE \"DESCRICAO\" = 'Chile' ")} << false << 0 << QString() << "2";
        // " d'avila " loses its outer blanks, is put in upper case and has its quote doubled,
        // giving D''AVILA inside the SQL literal; the one row found has id 4.
        QTest::newRow("quotes doubled, blanks dropped")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"type: d'avila ", "key:Return"}
            << QStringList{open, marked(Destinos, "WHERE Upper(\"DESCRICAO\") LIKE '%D''AVILA%' ")} << false << 0 << QString() << "4";
        // The second click replaces the first order: DESCRICAO stands alone, not after SIGLA.
        QTest::newRow("a title click orders by that column alone")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"title:2", "title:1"}
            << QStringList{open, marked(Destinos, QString(), "ORDER BY \"SIGLA\""), marked(Destinos, QString(), "ORDER BY \"DESCRICAO\"")}
            << true << 7 << QString() << "~";
        // The order is not reversed by clicking again; the same ascending statement is sent a
        // second time.
        QTest::newRow("a second click on a title runs the same query")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"title:2", "title:2"}
            << QStringList{open, marked(Destinos, QString(), "ORDER BY \"SIGLA\""), marked(Destinos, QString(), "ORDER BY \"SIGLA\"")}
            << true << 7 << QString() << "~";
        // The order field is passed with blanks around it and arrives trimmed as "SIGLA". The
        // search keeps it, and the title click then changes only the ORDER BY while the WHERE
        // stays.
        QTest::newRow("a title click keeps the search and replaces the order field")
            << pgWordSearch << 2 << 3 << QString(" SIGLA ") << QStringList{"type:ch", "key:Return", "title:1"}
            << QStringList{marked(Destinos, QString(), "ORDER BY \"SIGLA\""), marked(Destinos, ch, "ORDER BY \"SIGLA\""),
                           marked(Destinos, ch, "ORDER BY \"DESCRICAO\"")}
            << true << 2 << QString() << "~";
        QTest::newRow("a search keeps the title's order")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"title:0", "click:Word_Search", "type:ch", "key:Return"}
            << QStringList{open, marked(Destinos, QString(), "ORDER BY \"ID_DESTINO_ABATE\""),
                           marked(Destinos, ch, "ORDER BY \"ID_DESTINO_ABATE\"")}
            << true << 2 << box << "~";
        // The first Enter searches and finds nothing, which moves the focus to the grid. The
        // second Enter therefore confirms instead of searching: no third statement is sent, the
        // dialog closes, and with no current row the result is "~".
        QTest::newRow("Enter in the grid confirms the current row")
            << pgWordSearch << 2 << 3 << QString("ID_DESTINO_ABATE") << QStringList{"type:nada", "key:Return", "key:Return"}
            << QStringList{marked(Destinos, QString(), "ORDER BY \"ID_DESTINO_ABATE\""),
                           marked(Destinos, "WHERE Upper(\"DESCRICAO\") LIKE '%NADA%' ", "ORDER BY \"ID_DESTINO_ABATE\"")}
            << false << 0 << QString() << "~";
        // Row 2 counts from 0, so with the rows ordered by id it is the third one, with id 3.
        QTest::newRow("a double click confirms the row")
            << pgWordSearch << 2 << 3 << QString("ID_DESTINO_ABATE") << QStringList{"dclick:2"}
            << QStringList{marked(Destinos, QString(), "ORDER BY \"ID_DESTINO_ABATE\"")} << false << 0 << QString() << "3";
        QTest::newRow("Esc cancels")
            << pgWordSearch << 2 << 3 << QString() << QStringList{"key:Escape"} << QStringList{open} << false << 0 << QString() << "~";
        // Down moves from the first row to the second in SIGLA order, whose id is 2. F3 leaves no
        // trace in the statements, which hold the opening query alone.
        QTest::newRow("single style: no search panel, F3 does nothing, Enter confirms")
            << pgSingle << 2 << 3 << QString("SIGLA") << QStringList{"key:F3", "key:Down", "key:Return"}
            << QStringList{marked(Destinos, QString(), "ORDER BY \"SIGLA\"")} << false << 0 << QString() << "2";
    }

    void statements()
    {
        QFETCH(pgStyle, style);
        QFETCH(int, defaultField);
        QFETCH(int, defaultOperator);
        QFETCH(QString, orderField);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, statements);
        QFETCH(bool, open);
        QFETCH(int, rows);
        QFETCH(QString, focus);
        QFETCH(QString, result);
        Call call;
        call.style = style;
        call.defaultField = defaultField;
        call.defaultOperator = defaultOperator;
        call.orderField = orderField;
        // The lambda runs while the dialog is open, so the first checks see the focus and the
        // panel as Open left them, before any step.
        const Run r = run(call, [&](TF_PesquisaGlobal7& d) {
            QCOMPARE(QApplication::focusWidget(), style == pgWordSearch ? static_cast<QWidget*>(d.Word_Search) : d.DBGrid1->view());
            QCOMPARE(d.Panel1->isVisible(), style == pgWordSearch);
            for (const QString& step : steps)
                perform(d, step);
        });
        // Checked first because a dialog that was never shown would also never have run the checks
        // in the scenario.
        QVERIFY(r.shown);
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(r.statements, statements);
        QCOMPARE(r.open, open);
        if (open) {
            QCOMPARE(r.rows, rows);
            // An empty grid has no current row to compare.
            if (rows > 0)
                QCOMPARE(r.currentRow, 0);
            if (!focus.isEmpty())
                QCOMPARE(r.focus, focus);
        }
        QCOMPARE(SubstituteFixture::render(r.result), result);
        // No wait cursor may be left on the application and no dataset left open, however the call
        // ended; the dialog is reused and the next call starts from this state.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!dialog().cdsMain->isActive());
    }

    void components()
    {
        TF_PesquisaGlobal7& d = dialog();
        QCOMPARE(d.objectName(), QStringLiteral("F_PesquisaGlobal7"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
        QCOMPARE(d.font().pixelSize(), 11);
        const QList<std::tuple<QToolButton*, QString, QString>> buttons{
            {d.B_OK, "&OK", ""}, {d.B_Cancela, "&Cancela", ""}, {d.B_Localiza, "&Localizar", "Localiza um registro"}, {d.B_Tabela, "&Tabela", ""}};
        for (const auto& [button, caption, hint] : buttons) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->toolTip(), hint);
            QCOMPARE(button->size(), QSize(70, 26));
            QVERIFY(button->autoRaise());
        }
        QVERIFY(d.B_Tabela->isHidden());
        QCOMPARE(d.Panel_ToolBar->height(), 37);
        QCOMPARE(d.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(d.Panel1->height(), 54);
        QCOMPARE(d.ComboBox1->width(), 145);
        QCOMPARE(d.ComboBox2->width(), 81);
        QCOMPARE(d.Word_Search->width(), 196);
        QCOMPARE(d.ComboBox2->count(), 9);
        QCOMPARE(d.RadioMinuscula->text(), QStringLiteral("Mi&núsculas"));
        // Each action is written as name=text/shortcut, so one comparison covers the order as
        // well. The separator has neither text nor shortcut and reads "N1=/".
        QStringList menu;
        for (QAction* a : d.PopupMenu1->actions())
            menu << a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char('/') + a->shortcut().toString();
        QCOMPARE(menu, (QStringList{"Pesquisar1=&Localizar/F3", "N1=/", "OK1=OK/Enter", "Cancela1=Cancela/Esc"}));
        QCOMPARE(d.PopupMenu2->actions(), QList<QAction*>{d.Localizar1});
        QCOMPARE(d.DBGrid1->view()->contextMenuPolicy(), Qt::CustomContextMenu);
        QVERIFY(d.DBGrid1->footer()->isHidden());
        QCOMPARE(d.DBGrid1->columnSizing(), DataGrid::ColumnSizing::Content);
        // The dialog shares the module-wide connection, which is why the failure tests below can
        // break it by changing a parameter of that connection.
        QCOMPARE(d.query->connection(), Global_Library->DBXConnection);
        // These are looked up by object name through the whole tree of children; the name in the
        // failure message tells which one is absent.
        for (const char* name : {"Panel_TopToolBar", "ToolBar2", "Bevel_Panel", "ToolButton2", "Panel2", "DataSource1", "query",
                                 "dspMain", "cdsMain"})
            QVERIFY2(d.findChild<QObject*>(QLatin1String(name)), name);
    }

    // Field names as titles in bold, ROWID hidden in the grid and left out of the column list
    // (the default position still counts it).
    void titlesAndRowIdentifiers()
    {
        Call call;
        call.sql = QStringLiteral("select rowid, descricao \"Nome\", sigla from tarvo_pec.destino_abate");
        // Position 3 is SIGLA because ROWID counts as 1 and Nome as 2. The list box holds only
        // Nome and SIGLA, so the selected entry is its second.
        call.defaultField = 3;
        QStringList titles, entries;
        bool bold = false;
        const Run r = run(call, [&](TF_PesquisaGlobal7& d) {
            for (int c = 0; c < d.DBGrid1->columnCount(); ++c)
                titles << d.DBGrid1->columnCaption(c) + (d.DBGrid1->view()->isColumnHidden(c) ? "(hidden)" : "");
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                entries << d.ComboBox1->itemText(i);
            entries << QStringLiteral("selected:") + d.ComboBox1->currentText();
            // Column 1 is the first one that shows, since column 0 is the hidden ROWID.
            bold = d.DBGrid1->gridModel()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
            // A title click keeps the identifier hidden.
            perform(d, QStringLiteral("title:2"));
            QVERIFY(d.DBGrid1->view()->isColumnHidden(0));
        });
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(titles, (QStringList{"ROWID(hidden)", "Nome", "SIGLA"}));
        QCOMPARE(entries, (QStringList{"Nome", "SIGLA", "selected:SIGLA"}));
        QVERIFY(bold);

        // The next call's first column is no identifier and shows.
        call.sql = Destinos;
        // Starts as true so that the check below fails if the scenario never ran.
        bool firstHidden = true;
        run(call, [&](TF_PesquisaGlobal7& d) { firstHidden = d.DBGrid1->view()->isColumnHidden(0); });
        QVERIFY(!firstHidden);
    }

    // A field name may hold a double quote: the search and the title click double it.
    void aQuoteInAFieldName()
    {
        Call call;
        // In SQL a doubled quote inside a quoted name stands for one, so this column is called
        // Nome "curto". The grid and the list show the single form, while the statements must use
        // the doubled one.
        call.sql = QStringLiteral("select id_destino_abate, descricao \"Nome \"\"curto\"\"\" from tarvo_pec.destino_abate");
        const Run r = run(call, [](TF_PesquisaGlobal7& d) {
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Nome \"curto\""));
            perform(d, QStringLiteral("title:1"));
            perform(d, QStringLiteral("click:Word_Search"));
            perform(d, QStringLiteral("type:c"));
            perform(d, QStringLiteral("key:Return"));
            QCOMPARE(d.DBGrid1->rowCount(), 4);
        });
        QCOMPARE(r.errors, QStringList());
        // The opening statement is skipped. The search follows the title click, so its statement
        // carries both the WHERE and the ORDER BY with the name doubled in each.
        QCOMPARE(r.statements.mid(1),
                 (QStringList{marked(call.sql, QString(), "ORDER BY \"Nome \"\"curto\"\"\""),
                              marked(call.sql, "WHERE Upper(\"Nome \"\"curto\"\"\") LIKE '%C%' ", "ORDER BY \"Nome \"\"curto\"\"\"")}));
    }

    // The dialog is reused: the next call starts from its own query, shows the last search text
    // selected and keeps the case mode.
    void reuseKeepsTheTextAndTheCaseMode()
    {
        // This first call only prepares the state: lower-case mode and the text "Hong". Its own
        // result is not looked at.
        Call call;
        run(call, [](TF_PesquisaGlobal7& d) {
            perform(d, QStringLiteral("click:RadioMinuscula"));
            perform(d, QStringLiteral("click:Word_Search"));
            perform(d, QStringLiteral("type:Hong"));
            perform(d, QStringLiteral("key:Return"));
        });
        // With the columns swapped, default field 2 is still DESCRICAO but result field 1 is now
        // SIGLA, so the same row returns "HK" instead of its id.
        call.sql = QStringLiteral("select sigla, descricao from tarvo_pec.destino_abate");
        QString selected;
        bool enabled = false;
        const Run r = run(call, [&](TF_PesquisaGlobal7& d) {
            // Read before any key is pressed, since typing would replace the selection.
            selected = d.Word_Search->selectedText();
            enabled = d.B_Localiza->isEnabled();
            QVERIFY(d.RadioMinuscula->isChecked());
            // Nothing is typed in this call, so the statement can only come from the text and the
            // mode kept from the call before.
            perform(d, QStringLiteral("key:Return"));
        });
        QCOMPARE(selected, QStringLiteral("Hong"));
        QVERIFY(enabled);
        QCOMPARE(r.statements, (QStringList{marked(call.sql), marked(call.sql, "WHERE Lower(\"DESCRICAO\") LIKE '%hong%' ")}));
        QCOMPARE(SubstituteFixture::render(r.result), QStringLiteral("HK"));
    }

    // A statement the server refuses, a lost connection between calls: the error reaches the
    // caller, the dialog is not shown, and the next call works.
    void failuresWhenOpening()
    {
        Call call;
        call.sql = QStringLiteral("select nada from tarvo_pec.destino_abate");
        // The scenario is empty because the dialog must not appear; r.shown tells whether it did.
        Run r = run(call, [](TF_PesquisaGlobal7&) {});
        QVERIFY(!r.shown);
        QCOMPARE(r.errors, QStringList{"ORA-00904: \"NADA\": invalid identifier"});

        Connection* connection = Global_Library->DBXConnection;
        // The parameter now names a database that does not exist, so the next use of the
        // connection fails as a lost server would.
        connection->setParam(Connection::DatabaseParam, m_fixture->path() + QStringLiteral(".gone"));
        call.sql = Destinos;
        r = run(call, [](TF_PesquisaGlobal7&) {});
        QVERIFY(!r.shown);
        // value(0) gives an empty string when there is no error, so the check fails cleanly where
        // indexing would stop the program.
        QVERIFY2(r.errors.value(0).startsWith(QLatin1String("ORA-12154")), qPrintable(r.errors.value(0)));
        // The connection belongs to the module and not to this test, so the path is put back
        // before the next call, which must succeed.
        connection->setParam(Connection::DatabaseParam, m_fixture->path());

        r = run(call, [](TF_PesquisaGlobal7& d) { perform(d, QStringLiteral("dclick:0")); });
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(SubstituteFixture::render(r.result), QStringLiteral("1"));
    }

    // A search with no operator selected, then a lost connection: the server's message in the
    // error box, the normal cursor back, the dialog still usable.
    void searchFailuresLeaveTheDialogUsable()
    {
        Call call;
        call.defaultOperator = 0;
        Connection* connection = Global_Library->DBXConnection;
        const Run r = run(call, [&](TF_PesquisaGlobal7& d) {
            // Operator 0 selects no entry, because positions count from 1 and the list from 0. The
            // search then sends a condition without an operator, which the server refuses with
            // ORA-00933.
            QCOMPARE(d.ComboBox2->currentIndex(), -1);
            perform(d, QStringLiteral("type:hong"));
            perform(d, QStringLiteral("key:Return"));
            QVERIFY(d.isVisible());
            QVERIFY(!QApplication::overrideCursor());
            // Index 2 is operator 3, the search for the text anywhere, so only the lost connection
            // can make the next search fail.
            d.ComboBox2->setCurrentIndex(2);
            connection->setParam(Connection::DatabaseParam, m_fixture->path() + QStringLiteral(".gone"));
            perform(d, QStringLiteral("click:Word_Search"));
            perform(d, QStringLiteral("key:F3"));
            QVERIFY(d.isVisible());
            // A search that fails empties the grid, unlike one stopped with Esc, which leaves the
            // rows as they were.
            QCOMPARE(d.DBGrid1->rowCount(), 0);
            connection->setParam(Connection::DatabaseParam, m_fixture->path());
            // "hong" is still in the box, so with the path restored the button finds the one row
            // and closes the dialog with id 3.
            perform(d, QStringLiteral("click:B_Localiza"));
        });
        // Compared before the two entries are indexed, and it also shows that each failure was
        // reported once.
        QCOMPARE(r.errors.size(), 2);
        QVERIFY2(r.errors[0].startsWith(QLatin1String("ORA-00933")), qPrintable(r.errors[0]));
        QVERIFY2(r.errors[1].startsWith(QLatin1String("ORA-12154")), qPrintable(r.errors[1]));
        QCOMPARE(SubstituteFixture::render(r.result), QStringLiteral("3"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // An open drop-down list takes Enter and Esc: Enter picks the entry, Esc closes the list;
    // neither confirms nor cancels the dialog. Closed, the lists leave Esc to the dialog.
    void anOpenListTakesEnterAndEsc()
    {
        Call call;
        SearchScript::ListKeys seen;
        const Run r = run(call, [&](TF_PesquisaGlobal7& d) { seen = SearchScript::pressKeysInOpenLists(d); });
        // The picked entry shows that Enter reached the list. The last Esc, with the lists closed,
        // then cancels the dialog, hence no open dialog and "~" as the result.
        QCOMPARE(seen.picked, QStringLiteral("<"));
        QVERIFY(seen.openAfterList);
        QVERIFY(seen.backInDialog);
        QVERIFY(!r.open);
        QCOMPARE(SubstituteFixture::render(r.result), QStringLiteral("~"));
    }

    // The case options are read whole, and the columns show what they hold.
    void captionsAndColumnsReadWhole()
    {
        Call call;
        // The long text is a constant, the same in every row, so measuring row 0 is enough for the
        // whole column.
        call.sql = QStringLiteral("select id_destino_abate, 'CONTRAFILÉ COM OSSO RESFRIADO PARA EXPORTAÇÃO' descricao from tarvo_pec.destino_abate");
        QStringList cut;
        int width = 0, needed = 0;
        run(call, [&](TF_PesquisaGlobal7& d) {
            // Checked at the size the dialog opens with and again 200 pixels wider; the events are
            // processed in between so that the layout has settled before measuring.
            for (int wider : {0, 200}) {
                d.resize(d.width() + wider, d.height());
                QCoreApplication::processEvents();
                for (QRadioButton* r : {d.RadioMaiuscula, d.RadioMinuscula, d.RadioIdentico}) {
                    // right() is the last pixel inside the button, so in a panel 400 wide, with
                    // pixels 0 to 399, a value of 400 already sticks out.
                    if (r->width() < r->sizeHint().width() || r->geometry().right() >= d.Panel1->width())
                        cut << r->objectName();
                }
            }
            width = d.DBGrid1->view()->horizontalHeader()->sectionSize(1);
            needed = d.DBGrid1->view()->fontMetrics().horizontalAdvance(d.DBGrid1->value(0, 1).toString());
        });
        QCOMPARE(cut, QStringList());
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // Restoring the minimised dialog is no new showing: the focus stays where the search left it.
    void restoringKeepsTheFocus()
    {
        Call call;
        QString before, after;
        run(call, [&](TF_PesquisaGlobal7& d) {
            // A search without a hit puts the focus in the grid, while a fresh showing puts it in
            // the search box; the two places differ, so a restore treated as a showing would be
            // noticed.
            perform(d, QStringLiteral("type:nada"));
            perform(d, QStringLiteral("key:Return"));
            before = QApplication::focusWidget()->objectName();
            Person::minimiseAndRestore(&d);
            // The application has no focus widget while its window is inactive, so the test waits
            // for the activation before reading it.
            QVERIFY(QTest::qWaitForWindowActive(&d));
            after = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        QCOMPARE(before, QStringLiteral("view"));
        QCOMPARE(after, before);
    }

    // A search the server works on for long: the dialog paints and takes keys meanwhile, says it
    // searches, refuses a second search and OK; Esc stops the statement on the server and leaves
    // the rows and the query as they were; the next search works.
    void aLongSearchLeavesTheDialogAnsweringAndEscStopsIt_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("sql");
        // The two tables are joined without a condition, so the statement reads the materials for
        // each destination; once that table is endless the statement does not end by itself.
        QTest::newRow("substitute") << "substitute"
                                    << "select d.id_destino_abate, d.descricao from tarvo_pec.destino_abate d, tarvo_mat.material m";
        QTest::newRow("postgres") << "postgres"
                                  << "select id_destino_abate, descricao,"
                                     " tarvo_pcp.pkg_parametros.reformata_cod_rastreabilidade(1, NULL) codigo from tarvo_pec.destino_abate";
    }

    void aLongSearchLeavesTheDialogAnsweringAndEscStopsIt()
    {
        QFETCH(QString, server);
        QFETCH(QString, sql);
        const QString pgDir = qEnvironmentVariable("PREEMBARQUE_PG_DIR");
        // Leaves before the guard below exists, so a skipped row does not reload the module.
        if (server == QLatin1String("postgres") && pgDir.isEmpty())
            QSKIP("PREEMBARQUE_PG_DIR is not set: run through CTest, which starts the server first");
        std::unique_ptr<PostgresAdmin> dba;
        std::function<void()> slow;
        std::function<void()> quick;
        // The module of this test case again afterwards, however this one ends.
        const auto substituteAgain = qScopeGuard([this] {
            m_module.reset();
            qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_fixture->settingsFile()));
            m_module = std::make_unique<LoadedModule>(m_fixture->connectText());
        });
        // Both branches set the same pair of functions, slow and quick, so the rest of the test
        // does not depend on the server except where it asks the DBA.
        if (server == QLatin1String("postgres")) {
            dba = std::make_unique<PostgresAdmin>(QStringLiteral("search-dba"));
            // The DBA's connection is proved to answer before the module is exchanged, because the
            // later checks and the undoing rely on it.
            QCOMPARE(dba->run(QStringLiteral("SELECT 1")), QStringLiteral("1"));
            // Released before the new one is built: assigning directly would construct the second
            // module while the first is still loaded.
            m_module.reset();
            qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(pgDir + QStringLiteral("/demo/preembarque.conf")));
            m_module = std::make_unique<LoadedModule>(readFile(pgDir + QStringLiteral("/demo/connect.txt")));
            slow = [&dba] { runAsTheDba(*dba, SlowTraceability::slowFunction); };
            quick = [&dba] { runAsTheDba(*dba, SlowTraceability::quickFunction); };
        } else {
            // The join returns nothing without a material, and the scenario needs a first row to
            // search for.
            m_fixture->db().exec(QStringLiteral("INSERT INTO \"tarvo_mat.material\" VALUES (11)"));
            slow = [this] { m_fixture->makeMaterialsEndless(); };
            quick = [this] { m_fixture->makeMaterialsPlain(); };
        }
        bool slowed = false;
        // Guards run in reverse order of declaration: the server is made quick first, then the
        // substitute's module is loaded again, and the DBA is released last, so quick() can still
        // use it.
        const auto undo = qScopeGuard([&] {
            if (slowed)
                quick();
        });

        Call call;
        call.sql = sql;
        int rowsBefore = -1;
        int rowsAfter = -1;
        QVariant firstId;
        bool checked = false;
        bool stoppedByTheNet = false;
        QStringList linesBefore;
        const Run r = run(call, [&](TF_PesquisaGlobal7& d) {
            rowsBefore = d.DBGrid1->rowCount();
            QVERIFY(rowsBefore > 0);
            // Taken after opening and before the search, to compare the query text after Esc.
            linesBefore = d.queryLines();
            // Text that finds the first row alone: the statement runs its slow part for it.
            firstId = d.DBGrid1->value(0, 0);
            const QString text = d.DBGrid1->value(0, 1).toString();
            // Only now, with the dialog open and its rows loaded; made slow earlier, the opening
            // query would hang instead of the search.
            slow();
            slowed = true;

            // The checks run once, inside the search's own wait, as soon as it says it searches.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(&d, &SearchDialog::searchProgressed, &d, [&, once](const QString&) {
                // Done first because the checks process events themselves, and another progress
                // signal would start them again inside the first run.
                QObject::disconnect(*once);
                // Stopped however the checks end: the statement would otherwise run for good.
                const auto stop = qScopeGuard([&] {
                    // This is also the Esc under test. It is pressed only while the search runs,
                    // because an idle dialog would take it as cancel and close.
                    if (d.isSearching())
                        Person::press(Qt::Key_Escape);
                });
                // The dialog may say it searches before the server has begun the function, so the
                // DBA is asked until one statement of the module is running, for at most 30
                // seconds.
                if (dba)
                    QTRY_COMPARE_WITH_TIMEOUT(dba->run(QLatin1String(SlowTraceability::moduleRunning)), QStringLiteral("1"), 30000);
                QVERIFY(d.isSearching());
                QVERIFY(d.L_Aguarde->text().startsWith(QLatin1String("Pesquisando")));
                QVERIFY(d.B_CancelaPesquisa->isVisible());

                // A repaint asked for is painted, and a key typed reaches the focused search box,
                // by the dialog's own event loop while the statement still runs.
                PaintCounter counter;
                // Paint events of a table view go to its viewport, so that is the widget to watch.
                d.DBGrid1->view()->viewport()->installEventFilter(&counter);
                d.update();
                d.DBGrid1->view()->viewport()->update();
                QCOMPARE(Person::focused(), static_cast<QWidget*>(d.Word_Search));
                QWidget* focused = Person::focused();
                // Posted and not sent, so the keys wait in the queue until events are processed;
                // Qt deletes posted events, so they are created with new and never freed here.
                QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")));
                QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")));
                QCoreApplication::processEvents();
                d.DBGrid1->view()->viewport()->removeEventFilter(&counter);
                QVERIFY(counter.paints > 0);
                // The z lands after the searched text and stays there; the Backspace near the end
                // of the scenario removes it.
                QCOMPARE(d.Word_Search->text(), text + QStringLiteral("z"));

                // A second search and OK meanwhile are refused without a word; the first goes on.
                Person::press(Qt::Key_Return);
                Person::press(Qt::Key_F3);
                Person::click(d.B_OK);
                QVERIFY(d.isVisible());
                QVERIFY(d.isSearching());
                // The rows on screen are still those from before, since the running search has
                // delivered nothing yet.
                QCOMPARE(d.DBGrid1->rowCount(), rowsBefore);
                checked = true;
            });
            // A safety net, no measure: a search Esc failed to stop is stopped long after (by the
            // DBA where there is one), so that the test fails instead of waiting for good.
            QTimer net;
            net.setSingleShot(true);
            // With the dialog as context the timer's function is dropped if the dialog goes away.
            connect(&net, &QTimer::timeout, &d, [&] {
                if (!d.isSearching())
                    return;
                stoppedByTheNet = true;
                // Cancelling a backend ends its current statement and keeps its session, so the
                // module's connection stays usable for the rest of the test.
                if (dba)
                    dba->run(QStringLiteral("SELECT count(pg_cancel_backend(pid)) FROM pg_stat_activity"
                                            " WHERE usename = 'DEMO' AND state = 'active'"));
                else
                    d.cancelSearch();
            });
            // Twice the 30 seconds allowed for the statement to appear on the server, so the net
            // does not cut into that wait.
            net.start(60000);

            // findText compares the whole entry, so "=" does not pick an operator that merely
            // contains it.
            d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(QStringLiteral("=")));
            // The text comes from the grid as stored, so it must not be changed to upper or lower
            // case to equal the first row.
            d.RadioIdentico->setChecked(true);
            Person::click(d.Word_Search);
            Person::type(text);
            // Returns only when the search has ended: the progress signal, the checks and the Esc
            // all happen inside this key press.
            Person::press(Qt::Key_Return);
            net.stop();

            // The dialog as before the search: shown, the rows and the query as they were, no
            // status, nothing of the module running on the server.
            QVERIFY2(checked, "the search ended before its statement ran");
            // Esc ended the search and not the dialog; a second Esc would have been needed to
            // cancel it.
            QVERIFY(d.isVisible());
            QVERIFY(!d.isSearching());
            rowsAfter = d.DBGrid1->rowCount();
            QCOMPARE(d.queryLines(), linesBefore);
            QCOMPARE(d.L_Aguarde->text(), QString());
            QVERIFY(!d.B_CancelaPesquisa->isVisible());
            QCOMPARE(d.cursor().shape(), Qt::ArrowCursor);
            // The client giving up would not be enough: the server itself must report no statement
            // of the module still running.
            if (dba)
                QCOMPARE(dba->run(QLatin1String(SlowTraceability::moduleRunning)), QStringLiteral("0"));

            // The next search works: the one row found is the choice.
            slowed = false;
            // The flag was cleared just before, so the guard will not restore the server a second
            // time; without this call the next search would hang like the first.
            quick();
            // Takes away the z typed during the search, so the box again holds exactly the first
            // row's text.
            Person::press(Qt::Key_Backspace);
            Person::press(Qt::Key_Return);
        });
        QVERIFY2(!stoppedByTheNet, "Esc did not stop the search");
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(rowsAfter, rowsBefore);
        QVERIFY(!r.open);
        // Finding one row closes the dialog with its id, so the result equals the id read before
        // the search; both are rendered to compare text with text.
        QCOMPARE(SubstituteFixture::render(r.result), SubstituteFixture::render(firstId));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output is included below;
// without it the slots would not be found and the program would not link.
QTEST_MAIN(GlobalSearchTest)
#include "tst_search_global.moc"
