// The search button beside a code edit in a window, driven as a person drives it: keys to the
// focused control, the focus moved on with Tab, clicks on the real button and keys in the
// search dialog it opens. The lookups run on the substitute server.

#include "DBEdit.h"
#include "Interaction.h"
#include "DataGrid.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "ErrorOf.h"
#include "ConversionError.h"
#include "OffscreenPlatform.h"
#include "Person.h"
#include "Query.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "TF_PesquisaGlobal_qv.h"
#include "TqvDBEdit.h"
#include "TqvPesquisa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Column 1 is the code and column 2 the description, which is what Form's setResult(1) and
// setResultDesc(2) count on. The text ends right after the table name because active_data appends
// a where clause to it, and badInput expects messages that speak of exactly two columns.
const QString Products = QStringLiteral("select sequencial_produto \"Código\", descricao \"Descrição\" from tarvo_ven.produto");

// Gives a missing focus a name of its own, so that a failed comparison reads "(none)" instead of
// dereferencing a null widget. It relies on the object names Form's constructor sets, since an
// unnamed widget would come back as an empty string.
QString focusName()
{
    QWidget* widget = QApplication::focusWidget();
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

// The edit's own handlers, as a form binds them before the button is given the edit.
class OwnHandlers : public QObject
{
public:
    // Keeps a reference, not a copy, so the list must outlive the handler. In Form the log is
    // declared before it for that reason.
    explicit OwnHandlers(QStringList& log)
        : m_log(log)
    {
    }

    // Zero matches none of the keys the tests press, so by default the handler logs and lets
    // everything through.
    int consumes = 0; // a key the handler takes for itself

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            m_log << QStringLiteral("own key %1").arg(QKeySequence(key).toString());
            // Returning true ends the delivery of the key at this filter, which is how a form's
            // handler swallows F3. Returning false passes it on after it has been logged.
            return key == consumes;
        }
        return false;
    }

private:
    QStringList& m_log;
};

// A descendant of the data-aware edit that is not the document edit: it gets text, not a field.
class OtherDBEdit : public DBEdit
{
    Q_OBJECT

public:
    using DBEdit::DBEdit;
};

} // namespace

// Drives the search button through its two ways in: a click or F3, which opens the dialog, and
// leaving the edit, which looks the typed code up. Tests build a Form, set inDialog to what the
// person does there, press keys through Person, then compare the log, the error texts, the label
// and the focus. The substitute database and its session are made once and shared, so a test that
// changes a table has to put it back.
class SearchButtonTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SubstituteFixture> m_fixture;
    // Declared after the fixture, so that it is destroyed first and the session is closed while
    // its substitute server still exists.
    std::unique_ptr<Connection> m_session;

    // A window with a code edit, the button beside it, the description label and another edit
    // to move on to. A data-aware code edit is bound to a one-row set holding code 10.
    struct Form
    {
        // The member order matters. The log comes first because the handlers and callbacks below
        // write into it and it must be the last to go. The window precedes the widget pointers,
        // whose initializers pass it as parent, and it owns those widgets. The query, provider,
        // row set and source are plain members and are destroyed before the window deletes the
        // edit bound to them.
        QStringList log;
        ScopedInteraction interaction;
        QWidget window;
        Query query;
        DataSetProvider provider;
        RowSet rows;
        DataSource source;
        OwnHandlers own{log};
        QLineEdit* Edit1 = nullptr;
        TqvPesquisa* qvPesquisa1 = new TqvPesquisa(&window);
        QLabel* Label1 = new QLabel(QStringLiteral("antes"), &window);
        QLineEdit* Edit2 = new QLineEdit(&window);
        // What a person does in the dialog; whatever is left open is cancelled.
        std::function<void(TF_PesquisaGlobal_qv&)> inDialog = [](TF_PesquisaGlobal_qv&) {};

        // Builds the window in the order a form does: the edit first, then its data binding and
        // own handlers, then the button's options, with setReturn handing over an edit that is
        // already equipped. Any kind not named in the chain gives an OtherDBEdit.
        Form(Connection* connection, const QString& editKind = QStringLiteral("QLineEdit"), const QString& sql = Products)
        {
            window.setObjectName(QStringLiteral("Form1"));
            if (editKind == QLatin1String("QLineEdit"))
                Edit1 = new QLineEdit(&window);
            else if (editKind == QLatin1String("DBEdit"))
                Edit1 = new DBEdit(&window);
            else if (editKind == QLatin1String("TqvDBEdit"))
                Edit1 = new TqvDBEdit(&window);
            else
                Edit1 = new OtherDBEdit(&window);
            Edit1->setObjectName(QStringLiteral("Edit1"));
            qvPesquisa1->setObjectName(QStringLiteral("qvPesquisa1"));
            Label1->setObjectName(QStringLiteral("Label1"));
            Edit2->setObjectName(QStringLiteral("Edit2"));
            qvPesquisa1->move(110, 0);
            Label1->move(140, 0);
            Edit2->move(0, 40);
            // Succeeds for DBEdit and its descendants and gives null for a plain QLineEdit, in
            // which case the row set stays closed. Tests may therefore read rows.value(0) for
            // data-aware kinds alone.
            if (auto* dataAware = qobject_cast<DBEdit*>(Edit1)) {
                query.setConnection(connection);
                query.setSql(QStringLiteral("select sequencial_produto codigo from tarvo_ven.produto where sequencial_produto = 10"));
                provider.setDataSet(&query);
                rows.setProvider(&provider);
                rows.open();
                source.setDataSet(&rows);
                dataAware->setDataSource(&source);
                // The alias codigo is unquoted in the query, and an unquoted name is folded to
                // upper case on an Oracle server, hence the spelling of the field.
                dataAware->setDataField(QStringLiteral("CODIGO"));
                // The form's exit handler, with what the label shows when it runs.
                QObject::connect(dataAware, &DBEdit::exited, [this] { log << QStringLiteral("own exit: %1").arg(Label1->text()); });
            }
            // Installed before setReturn gives the edit to the button, so the tests can check that
            // the button leaves a handler it finds there working, and that F3 reaches that handler
            // before the dialog opens.
            Edit1->installEventFilter(&own);
            TQuorvane* o = qvPesquisa1->QuorvaneOptions();
            o->setConnection(connection);
            o->setSQL(sql.split(QLatin1Char('\n')));
            // Columns are counted from 1: with two columns, badInput has 3 refused for Result and
            // 0 refused for ResultDesc. Default is the column the text typed in the dialog is
            // searched in, here the description, which is why the tests type ALCATRA and not 20.
            o->setResult(1);
            o->setResultDesc(2);
            o->setDefault(2);
            o->setReturn(Edit1);
            o->setDescription(Label1);
            QObject::connect(qvPesquisa1, &TqvPesquisa::afterClick, [this] { log << QStringLiteral("click event"); });
            // Stands in for the dialog's modal loop: it shows the dialog without blocking, lets
            // inDialog act on it and returns the result the button is waiting for. The wait for
            // activation comes first because Person sends keys to the focused control. It warns
            // instead of using QVERIFY, whose bare return does not compile in a lambda that
            // returns an int.
            interaction.onModal = [this](QDialog* d) {
                log << QStringLiteral("dialog");
                d->show();
                if (!QTest::qWaitForWindowActive(d))
                    qWarning("the dialog did not become active");
                // What the event loop does right after the activation happens before the person acts.
                QCoreApplication::processEvents();
                // The cast is unchecked, so a Form must not be used where the button's window
                // opens some other modal dialog through the interaction.
                inDialog(*static_cast<TF_PesquisaGlobal_qv*>(d));
                // A confirmed dialog is already hidden and keeps its accepted result. One still
                // open, as with the default empty inDialog, is rejected here, so a test that sets
                // no step sees a cancelled search.
                if (d->isVisible())
                    d->reject();
                return d->result();
            };
        }

        // Call it after the options and inDialog are set and before any key is sent. A check that
        // fails in here marks the test as failed but returns from this helper alone, not from the
        // calling test.
        void show()
        {
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // Focus given for the Tab reason makes a QLineEdit select its contents, as when a
            // person arrives by keyboard, so typed text replaces what was there.
            Edit1->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), Edit1);
        }

        // Back in the window after a dialog.
        void reactivate()
        {
            // Needed before focusName() is compared or more keys are sent: the application's focus
            // widget follows the active window, and that was the dialog until it closed.
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // Qt 5 tells the widgets of the activation a little after the window system.
            QTRY_COMPARE(QApplication::activeWindow(), &window);
        }

        QStringList errors() const { return interaction.texts(ScopedInteraction::Box::Error); }
    };

    // The dialog step that picks the product whose description holds the text.
    static std::function<void(TF_PesquisaGlobal_qv&)> choose(const QString& text)
    {
        // The text is captured by value because the step is stored in inDialog and runs long after
        // choose() has returned. The dialog argument goes unused since the keys find their control
        // through the focus.
        return [text](TF_PesquisaGlobal_qv&) {
            Person::type(text);
            Person::press(Qt::Key_Return); // searches, the focus goes to the grid
            Person::press(Qt::Key_Return); // confirms the current row
        };
    }

private Q_SLOTS:
    // Runs once, before the first test. The fixture's handle names each table as one quoted
    // identifier with the dot inside, while the tests' queries write tarvo_ven.produto unquoted
    // through the session. Product 40 holds a quote (D''OURO is stored as D'OURO) and product 50 a
    // null description, both used as edge cases. The table chave has a single row, so a code found
    // in whichever column gives ACHADO.
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().exec(QStringLiteral(
            "INSERT INTO \"tarvo_ven.produto\" (sequencial_produto, descricao) VALUES (10, 'PICANHA'), (20, 'ALCATRA'),"
            " (30, 'MAMINHA'), (40, 'D''OURO'), (50, NULL);"
            "INSERT INTO \"tarvo_ven.item_pedido_lote\" VALUES (1, 1, 10, '2024-03-05 00:00:00', 12.5);"
            // Key columns of every kind a form looks codes up in.
            "CREATE TABLE \"tarvo_ven.chave\" (n1 NUMBER(1), n2 NUMBER(2), n4 NUMBER(4), n8 NUMBER(8), n10 NUMBER(10),"
            " n12 NUMBER(12,2), n NUMBER, texto VARCHAR2(20), dia DATE, descricao VARCHAR2(20));"
            "INSERT INTO \"tarvo_ven.chave\" VALUES (7, 42, 1234, 12345678, 9000000001, 1234.5, 31, 'ABC', '2024-03-05 00:00:00', 'ACHADO');"));
        m_session = m_fixture->sessionTakingTheRole();
    }

    void keysInTheEdit_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QStringList>("log");
        // The order of the log is the point here: the edit's handler first, then the dialog, and
        // the button's event after the dialog has closed.
        QTest::newRow("F3 searches after the edit's own handler")
            << int(Qt::Key_F3) << false << QStringList{"own key F3", "dialog", "click event"};
        QTest::newRow("F3 taken by the edit's own handler") << int(Qt::Key_F3) << true << QStringList{"own key F3"};
        QTest::newRow("another key only reaches the edit") << int(Qt::Key_F2) << false << QStringList{"own key F2"};
        QTest::newRow("a letter is typed") << int(Qt::Key_A) << false << QStringList{"own key A"};
    }

    void keysInTheEdit()
    {
        QFETCH(int, key);
        QFETCH(bool, consumed);
        QFETCH(QStringList, log);
        Form form(m_session.get());
        form.own.consumes = consumed ? key : 0;
        form.show();
        Person::press(key);
        // Joined into one string, a mismatch prints both sequences whole, where comparing lists
        // reports the first differing element.
        QCOMPARE(form.log.join(" | "), log.join(" | "));
        QCOMPARE(form.Edit1->text(), key == Qt::Key_A ? QStringLiteral("a") : QString());
        QVERIFY(form.errors().isEmpty());
    }

    // The rows separate three endings. A code found, or an empty edit, lets the focus go on to
    // Edit2. A code not found shows the message in both the box and the label and keeps the focus
    // in Edit1. A query the server refuses shows its error, leaves the label at "antes" and lets
    // the focus go on.
    void leavingTheEdit_data()
    {
        QTest::addColumn<QString>("editKind");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty: nothing looked up") << "QLineEdit" << Products << "" << QStringList() << "antes" << "Edit2";
        QTest::newRow("a code found") << "QLineEdit" << Products << "20" << QStringList() << "ALCATRA" << "Edit2";
        // In SQL a double quote inside a quoted name is written twice, so this column is called
        // C"od. The lookup has to double it again when it uses the name in a condition, or the
        // statement would not parse.
        QTest::newRow("a key column whose name holds a double quote")
            << "QLineEdit" << QStringLiteral("select sequencial_produto \"C\"\"od\", descricao from tarvo_ven.produto") << "20"
            << QStringList() << "ALCATRA" << "Edit2";
        // A null description counts as found: the label is emptied and no message appears, unlike
        // the outcome for a missing code.
        QTest::newRow("a code found with no description") << "QLineEdit" << Products << "50" << QStringList() << "" << "Edit2";
        QTest::newRow("a code not found") << "QLineEdit" << Products << "99" << QStringList{"...Não Encontrado"} << "...Não Encontrado"
                                          << "Edit1";
        // The table does hold a row dated 5 March 2024, so what is tested is that a typed date is
        // not matched with a date key and ends as not found, not as a server error.
        QTest::newRow("a key column of another type")
            << "QLineEdit" << QStringLiteral("select data_producao \"Produção\", peso \"Peso\" from tarvo_ven.item_pedido_lote")
            << "05/03/2024"
            << QStringList{"...Não Encontrado"} << "...Não Encontrado" << "Edit1";
        QTest::newRow("a query the server refuses")
            << "QLineEdit" << QStringLiteral("select nada \"X\", descricao from tarvo_ven.produto") << "20"
                                                    << QStringList{"ORA-00904: \"NADA\": invalid identifier"} << "antes" << "Edit2";
        QTest::newRow("data-aware edit left empty: no lookup, no exit handler")
            << "DBEdit" << Products << "" << QStringList() << "antes" << "Edit2";
        QTest::newRow("data-aware edit: its field written, then the code found")
            << "DBEdit" << Products << "20" << QStringList() << "ALCATRA" << "Edit2";
        QTest::newRow("document edit: a code not found") << "TqvDBEdit" << Products << "99" << QStringList{"...Não Encontrado"}
                                                         << "...Não Encontrado" << "Edit1";
    }

    void leavingTheEdit()
    {
        QFETCH(QString, editKind);
        QFETCH(QString, sql);
        QFETCH(QString, typed);
        QFETCH(QStringList, errors);
        QFETCH(QString, label);
        QFETCH(QString, focus);
        Form form(m_session.get(), editKind, sql);
        form.show();
        // A data-aware edit starts with the 10 of its bound row, so it is emptied first. With
        // nothing typed afterwards, this is also how the rows for an empty edit come about.
        Person::press(QKeySequence(QKeySequence::SelectAll));
        Person::press(Qt::Key_Backspace);
        Person::type(typed);
        Person::press(Qt::Key_Tab);
        QCOMPARE(form.errors().join(" | "), errors.join(" | "));
        QCOMPARE(form.Label1->text(), label);
        QCOMPARE(focusName(), focus);
        QCOMPARE(form.Edit1->text(), typed);
        // The field is written even when the code turns out not to exist: the TqvDBEdit row types
        // 99, gets the error and still has 99 in its field.
        if (editKind != QLatin1String("QLineEdit"))
            QCOMPARE(SubstituteFixture::render(form.rows.value(0)), typed.isEmpty() ? QStringLiteral("~") : typed); // ~: null
        // Checked after failed lookups as well as good ones: whichever way the lookup ends, the
        // flag has to be true again.
        QVERIFY(form.qvPesquisa1->QuorvaneOptions()->PesquisaBanco);
        // A data-aware edit's own exit handler runs after the lookup, and not at all when the
        // edit is left empty; a plain edit has none.
        const bool ownExit = editKind != QLatin1String("QLineEdit") && !typed.isEmpty();
        // The handler logs the label as it stands when it runs, which shows the order. For 20 the
        // entry is "own exit: ALCATRA"; had it run before the lookup it would read "own exit:
        // antes".
        QCOMPARE(form.log.filter(QStringLiteral("exit")), ownExit ? QStringList{"own exit: " + label} : QStringList());
    }

    // A typed code is compared with the key column as that column's kind of value: NUMBER keys of
    // every precision and scale as numbers, text as text; a date key can match no typed text.
    void keyColumnKinds_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // The number is typed as the running locale writes it, with its decimal sign but no group
        // separator, so 1234.5 becomes 1234,5 or 1234.5 and not 1.234,5.
        QLocale plain;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        QTest::newRow("NUMBER(1)") << "n1" << "7" << true;
        QTest::newRow("NUMBER(2)") << "n2" << "42" << true;
        QTest::newRow("NUMBER(4)") << "n4" << "1234" << true;
        QTest::newRow("NUMBER(8)") << "n8" << "12345678" << true;
        // The value needs more than 32 bits, and a single-precision number could not tell it from
        // the 9000000002 of the next row. Both rows together show that the key is compared
        // exactly.
        QTest::newRow("NUMBER(10)") << "n10" << "9000000001" << true;
        QTest::newRow("NUMBER(10), another code") << "n10" << "9000000002" << false;
        // Text that is no number must end as a code not found, with no conversion error or server
        // error reaching the person.
        QTest::newRow("NUMBER(10), not a number") << "n10" << "9x" << false;
        QTest::newRow("NUMBER(12,2)") << "n12" << plain.toString(1234.5) << true;
        QTest::newRow("NUMBER") << "n" << "31" << true;
        QTest::newRow("text") << "texto" << "ABC" << true;
        QTest::newRow("text, other letter case") << "texto" << "abc" << false;
        QTest::newRow("date") << "dia" << "05/03/2024" << false;
    }

    void keyColumnKinds()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        Form form(m_session.get(), QStringLiteral("QLineEdit"),
                  QStringLiteral("select %1 \"Código\", descricao \"Descrição\" from tarvo_ven.chave").arg(column));
        form.show();
        Person::type(typed);
        Person::press(Qt::Key_Tab);
        QCOMPARE(form.errors(), found ? QStringList() : QStringList{"...Não Encontrado"});
        QCOMPARE(form.Label1->text(), found ? QStringLiteral("ACHADO") : QStringLiteral("...Não Encontrado"));
    }

    // After a code not found the edit has it selected: the next code typed replaces it.
    void aCodeNotFoundIsReplacedByTheNext()
    {
        // If the rejected code were not selected, typing 20 after it would give 99920 instead of
        // 20, and the second lookup would fail as well.
        Form form(m_session.get());
        form.show();
        Person::type(QStringLiteral("999"));
        Person::press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Edit1"));
        QCOMPARE(form.Edit1->selectedText(), QStringLiteral("999"));
        Person::type(QStringLiteral("20"));
        QCOMPARE(form.Edit1->text(), QStringLiteral("20"));
        Person::press(Qt::Key_Tab);
        QCOMPARE(form.Label1->text(), QStringLiteral("ALCATRA"));
    }

    // A form's key preview (an application-wide filter, as the base form installs) sees each key
    // typed into the hooked edit once.
    void theFormsKeyPreviewSeesEachKeyOnce()
    {
        class KeyPreview : public QObject
        {
        public:
            QStringList keys;

        protected:
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // An application-wide filter sees an event for every object it is delivered to,
                // including the window and parents a key may pass through. Counting deliveries to
                // the focused widget alone leaves one entry per key, and a second one would show
                // that the key was sent to the edit again.
                if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
                    keys << QKeySequence(static_cast<QKeyEvent*>(event)->key()).toString();
                return false;
            }
        } preview;
        Form form(m_session.get());
        form.show();
        // Installed once the window is up and taken away before the comparisons, so that the list
        // holds just the three keys pressed in between.
        qApp->installEventFilter(&preview);
        Person::type(QStringLiteral("12"));
        Person::press(Qt::Key_Backspace);
        qApp->removeEventFilter(&preview);
        QCOMPARE(preview.keys, (QStringList{"1", "2", "Backspace"}));
        QCOMPARE(form.Edit1->text(), QStringLiteral("1"));
        QCOMPARE(form.log, (QStringList{"own key 1", "own key 2", "own key Backspace"}));
    }

    // F3 in the edit runs the button's click while the button is disabled too.
    void f3WhileTheButtonIsDisabled()
    {
        // Disabling the button blocks its mouse clicks, yet F3 comes through the edit and has to
        // give the full result: choosing MAMINHA writes code 30 and its description.
        Form form(m_session.get());
        form.inDialog = choose(QStringLiteral("MAMINHA"));
        form.qvPesquisa1->setEnabled(false);
        form.show();
        Person::press(Qt::Key_F3);
        form.reactivate();
        QCOMPARE(form.log.join(" | "), QStringLiteral("own key F3 | dialog | click event"));
        QCOMPARE(form.Edit1->text(), QStringLiteral("30"));
        QCOMPARE(form.Label1->text(), QStringLiteral("MAMINHA"));
    }

    // The message boxes a person meets are titled by their kind, not by the program's name.
    void messageBoxesAreTitledByTheirKind()
    {
        QStringList titles;
        // Must be called before each box. The box call blocks in its own event loop, and the zero
        // timer queued beforehand fires inside that loop, reads the title and closes the box so
        // that the call can return. No Form is made in this test, because its ScopedInteraction
        // would collect the texts in place of real boxes.
        auto closeTheBox = [&titles] {
            QTimer::singleShot(0, [&titles] {
                QWidget* box = QApplication::activeModalWidget();
                QVERIFY(box);
                titles << box->windowTitle();
                box->close();
            });
        };
        closeTheBox();
        Interaction::current().error(nullptr, QStringLiteral("...Não Encontrado"));
        closeTheBox();
        Interaction::current().warning(nullptr, QStringLiteral("aviso"));
        closeTheBox();
        Interaction::current().information(nullptr, QStringLiteral("SQL Executado com Sucesso !"));
        QCOMPARE(titles, (QStringList{"Erro", "Aviso", "Informação"}));
    }

    // An empty field column means the field is not compared, since a plain edit has none.
    void choosingARow_data()
    {
        QTest::addColumn<QString>("editKind");
        QTest::addColumn<bool>("removedMeanwhile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("plain edit") << "QLineEdit" << false << "20" << "" << "ALCATRA";
        QTest::newRow("data-aware edit") << "DBEdit" << false << "20" << "20" << "ALCATRA";
        QTest::newRow("document edit") << "TqvDBEdit" << false << "20" << "20" << "ALCATRA";
        // The text shows the chosen 20 while the field keeps the 10 it was opened with: for this
        // class the choice is put in as text and does not reach the row.
        QTest::newRow("another data-aware edit gets text") << "OtherDBEdit" << false << "20" << "10" << "ALCATRA";
        // Code 20 is deleted after it was picked but before its description is read again. The
        // edit keeps 20, and the label gets the description of 30, the next code left in the
        // table.
        QTest::newRow("chosen code gone: the next one describes it") << "QLineEdit" << true << "20" << "" << "MAMINHA";
    }

    void choosingARow()
    {
        QFETCH(QString, editKind);
        QFETCH(bool, removedMeanwhile);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, label);
        Form form(m_session.get(), editKind);
        // By the time choose() returns the dialog is closed, but the button is still waiting for
        // onModal, so the deletion falls between the choice and the reading of the description.
        form.inDialog = [&](TF_PesquisaGlobal_qv& d) {
            choose(QStringLiteral("ALCATRA"))(d);
            if (removedMeanwhile)
                m_fixture->db().exec(QStringLiteral("DELETE FROM \"tarvo_ven.produto\" WHERE sequencial_produto = 20"));
        };
        form.show();
        Person::click(form.qvPesquisa1);
        form.reactivate();
        // Put back before the comparisons, because a failed one leaves the function at once and
        // the tests that follow share this table.
        if (removedMeanwhile)
            m_fixture->db().exec(
                QStringLiteral("INSERT INTO \"tarvo_ven.produto\" (sequencial_produto, descricao) VALUES (20, 'ALCATRA')"));
        QCOMPARE(form.log.join(" | "), QStringLiteral("dialog | click event"));
        QVERIFY(form.errors().isEmpty());
        QCOMPARE(form.Edit1->text(), text);
        if (!field.isEmpty())
            QCOMPARE(SubstituteFixture::render(form.rows.value(0)), field);
        QCOMPARE(form.Label1->text(), label);
        QCOMPARE(focusName(), QStringLiteral("Edit1"));
        // What a completed search leaves behind: the flag true again, the chosen code kept in
        // Codigo, the data set closed, and the one dialog still held by the button.
        TQuorvane* o = form.qvPesquisa1->QuorvaneOptions();
        QVERIFY(o->PesquisaBanco);
        QCOMPARE(SubstituteFixture::render(o->Codigo), QStringLiteral("20"));
        QVERIFY(!o->FClientDataSet->isActive());
        QCOMPARE(form.qvPesquisa1->dialogs().size(), 1);
    }

    void anotherEditKeepsItsHooks()
    {
        Form form(m_session.get());
        // The button is moved to Edit2 after Edit1 was already hooked. F3 in Edit1 still opens the
        // dialog, but the choice goes to Edit2, and Edit1 stays empty.
        form.qvPesquisa1->QuorvaneOptions()->setReturn(form.Edit2);
        form.inDialog = choose(QStringLiteral("MAMINHA"));
        form.show();
        Person::press(Qt::Key_F3);
        form.reactivate();
        QCOMPARE(form.log.join(" | "), QStringLiteral("own key F3 | dialog | click event"));
        QCOMPARE(form.Edit1->text(), QString());
        QCOMPARE(form.Edit2->text(), QStringLiteral("30"));
        QCOMPARE(form.Label1->text(), QStringLiteral("MAMINHA"));
        QCOMPARE(focusName(), QStringLiteral("Edit2"));
        // The new edit is hooked too: leaving it looks its code up.
        Person::press(QKeySequence(QKeySequence::SelectAll));
        Person::type(QStringLiteral("10"));
        Person::press(Qt::Key_Tab);
        QCOMPARE(form.Label1->text(), QStringLiteral("PICANHA"));
    }

    void cancellingTheDialog_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Esc") << false;
        QTest::newRow("a row whose code is null") << true;
    }

    void cancellingTheDialog()
    {
        QFETCH(bool, confirmed);
        Form form(m_session.get(), QStringLiteral("DBEdit"));
        // With Result on the description and Default on the code, typing 50 finds product 50,
        // whose code is then the null description. Confirming that row has to behave like Esc.
        if (confirmed) {
            // The description is the code here, and product 50 has none.
            form.qvPesquisa1->QuorvaneOptions()->setResult(2);
            form.qvPesquisa1->QuorvaneOptions()->setDefault(1);
        }
        form.inDialog = [confirmed](TF_PesquisaGlobal_qv& d) {
            Person::type(confirmed ? QStringLiteral("50") : QStringLiteral("ALCATRA"));
            // For Esc the dialog ends here. Otherwise this Return runs the search, the row count
            // proves that product 50 is the current row, and the second Return confirms it.
            Person::press(confirmed ? Qt::Key_Return : Qt::Key_Escape);
            if (confirmed) {
                QCOMPARE(d.cxGrid1->rowCount(), 1);
                Person::press(Qt::Key_Return);
                QVERIFY(!d.isVisible());
            }
        };
        form.show();
        Person::click(form.qvPesquisa1);
        form.reactivate();
        QCOMPARE(form.log.join(" | "), QStringLiteral("dialog | click event"));
        QCOMPARE(form.Edit1->text(), QStringLiteral("10"));
        QCOMPARE(form.Label1->text(), QStringLiteral("antes"));
        // Browse shows that the row set was not even put into editing; the edit's 10 and the null
        // Codigo below belong to the same rule that a cancelled search changes nothing.
        QCOMPARE(form.rows.state(), RowSet::State::Browse);
        QVERIFY(form.qvPesquisa1->QuorvaneOptions()->PesquisaBanco);
        QVERIFY(form.qvPesquisa1->QuorvaneOptions()->Codigo.isNull());
    }

    // The index in each value is the parameter's position in the text, not its name, because a
    // name used twice makes two parameters.
    void substitution_data()
    {
        QTest::addColumn<QString>("sql");
        // "index|type|value" for each parameter set; "~" is a null value.
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        // Fractions ending in one half go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5
        // gives -2. Rounding away from zero would give 3, 4 and -3.
        QTest::newRow("halves to even") << "a = :a and b = :b and c = :c" << QStringList{"0|Float|2.5", "1|Float|3.5", "2|FMTBcd|-2.5"}
                                         << QStringList{"a", "b", "c"} << "a = 2 and b = 4 and c = -2";
        QTest::newRow("whole numbers and nulls") << "a = :a and b = :b and c = :c" << QStringList{"0|Integer|7", "1|Float|~", "2|String|~"}
                                                 << QStringList{"a", "b", "c"} << "a = 7 and b = 0 and c = ''";
        QTest::newRow("quotes doubled") << "d = :d" << QStringList{"0|String|D'OURO"} << QStringList{"d"} << "d = 'D''OURO'";
        // The count is in days from 30 December 1899, so 1 January 2024 is 45292, and 64 days
        // later 5 March is 45356. The number goes in without quotes.
        QTest::newRow("dates as day counts") << "d = :d" << QStringList{"0|Date|2024-03-05"} << QStringList{"d"} << "d = 45356";
        // The mark :cod is also the start of :codigo. Replacing it as a bare substring would turn
        // the first mark into 1igo, so the whole name has to match. The values are set in reverse
        // order on purpose of position: index 1 is cod, index 0 codigo.
        QTest::newRow("a name that begins a longer one") << "x = :codigo and y = :cod" << QStringList{"1|Integer|1", "0|Integer|22"}
                                                         << QStringList{"codigo", "cod"} << "x = 22 and y = 1";
        // Each occurrence has its own parameter. Setting the first replaces the first mark, and
        // the second, which has no type yet, stays in the text as :c.
        QTest::newRow("a name used twice, first set") << "x = :c or y = :c" << QStringList{"0|Integer|5"} << QStringList{"c", "c"}
                                                       << "x = 5 or y = :c";
        QTest::newRow("a name used twice, both set") << "x = :c or y = :C" << QStringList{"0|Integer|5", "1|Integer|6"}
                                                      << QStringList{"c", "C"} << "x = 5 or y = 6";
        QTest::newRow("a type never set") << "x = :a" << QStringList() << QStringList{"a"} << "x = :a";
        // The first value contains the text of the second mark. It has to stay as typed inside its
        // literal, so inserted values must not be searched for marks again; the quote in the
        // second value is doubled.
        QTest::newRow("a value with a mark brings in nothing") << "x = :a and y = :b" << QStringList{"0|String|:b", "1|String|' or 1=1 --"}
                                                               << QStringList{"a", "b"} << "x = ':b' and y = ''' or 1=1 --'";
        QTest::newRow("names end at blank, comma, parenthesis, line")
            << "in (:a,:b) and :c" << QStringList{"0|Integer|1", "1|Integer|2", "2|Integer|3"}
                                                                       << QStringList{"a", "b", "c"} << "in (1,2) and 3";
    }

    void substitution()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, values);
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        // Needs neither window nor connection, as the replacement works on text alone. setSQL
        // builds the parameter list from the marks, so it has to come before the parameters are
        // read or set.
        TqvPesquisa button;
        TQuorvane* o = button.QuorvaneOptions();
        o->setSQL({sql});
        QStringList created;
        for (const ParamList::Param& p : o->Params())
            created << p.name;
        QCOMPARE(created, names);
        static const QHash<QString, ParamList::DataType> types{{"Integer", ParamList::DataType::Integer},
                                                               {"Float", ParamList::DataType::Float},
                                                               {"FMTBcd", ParamList::DataType::FMTBcd},
                                                               {"String", ParamList::DataType::String},
                                                               {"Date", ParamList::DataType::Date}};
        for (const QString& v : values) {
            const QStringList parts = v.split(QLatin1Char('|'));
            const ParamList::DataType type = types.value(parts[1]);
            // Stays an invalid QVariant for "~", yet set() below still passes the type. That
            // differs from a parameter never set: a typed null becomes 0 or '', an untyped one
            // leaves its mark.
            QVariant value;
            if (parts[2] != QLatin1String("~")) {
                if (type == ParamList::DataType::String)
                    value = parts[2];
                else if (type == ParamList::DataType::Date)
                    value = QDate::fromString(parts[2], Qt::ISODate);
                else
                    value = parts[2].toDouble();
            }
            o->Params()[parts[0].toInt()].set(type, value);
        }
        // The replaced text ends in a carriage return and line feed even when the SQL is a single
        // line, so the expected string gets one too.
        QCOMPARE(o->TrocaParametros(o->sqlText()), text + QStringLiteral("\r\n"));
    }

    void quotedValuesKeepTheQuery_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("rows");
        // The empty second value becomes the literal '', which does not match the null description
        // of product 50, so 10 is the sole row.
        QTest::newRow("a plain name") << "PICANHA" << "" << "10";
        QTest::newRow("a name with a quote") << "D'OURO" << "" << "40";
        // Put in without doubling its quotes, this value would close the literal and add a
        // condition that is true for each product. Doubled, it is one odd name that no product
        // has, hence no rows.
        QTest::newRow("a quote closing the literal") << "x' or '1'='1" << "" << "";
        QTest::newRow("a mark in one value, a quote in the next") << ":b" << "' or 1=1 --" << "";
    }

    void quotedValuesKeepTheQuery()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, rows);
        TqvPesquisa button;
        TQuorvane* o = button.QuorvaneOptions();
        o->setSQL({QStringLiteral("select sequencial_produto from tarvo_ven.produto"),
                   QStringLiteral("where descricao = :a or descricao = :b order by 1")});
        o->Params().ParamByName(QStringLiteral("a")).setAsString(a);
        o->Params().ParamByName(QStringLiteral("b")).setAsString(b);
        // Runs the replaced text on the session, so the rows that come back, and not just the
        // wording of the text, show that the condition kept its meaning.
        QString found = SubstituteFixture::rows(*m_session, o->TrocaParametros(o->sqlText()));
        QCOMPARE(found, rows);
    }

    // The first word of "what" selects the fault and the last one how the button is used: "exit"
    // types 20 and leaves the edit, anything else clicks. badInput reads these words, so a new row
    // has to follow the pattern.
    void badInput_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("dialogs"); // kept by the button afterwards
        QTest::newRow("OnParam raises on a click") << "param click" << QStringList{"sem empresa"} << "antes" << 0;
        QTest::newRow("OnParam raises on a lookup") << "param exit" << QStringList{"sem empresa"} << "antes" << 0;
        QTest::newRow("a query the server refuses on a click")
            << "refused click" << QStringList{"ORA-00942: table or view does not exist: TARVO_VEN.NADA"} << "antes" << 0;
        QTest::newRow("Result outside the columns on a lookup")
            << "result exit" << QStringList{"QuorvaneOptions.Result = 3: o resultado da pesquisa tem 2 coluna(s)."} << "antes" << 0;
        QTest::newRow("ResultDesc outside the columns on a lookup")
            << "desc exit" << QStringList{"QuorvaneOptions.ResultDesc = 0: o resultado da pesquisa tem 2 coluna(s)."} << "antes" << 0;
        QTest::newRow("Result outside the columns on a click")
            << "result click" << QStringList{"QuorvaneOptions.Result = 3: o resultado da pesquisa tem 2 coluna(s)."} << "antes" << 0;
        // A wrong ResultDesc leaves one dialog held by the button, whereas a wrong Result leaves
        // none.
        QTest::newRow("ResultDesc outside the columns on a click")
            << "desc click" << QStringList{"QuorvaneOptions.ResultDesc = 0: o resultado da pesquisa tem 2 coluna(s)."} << "antes" << 1;
        QTest::newRow("the edit destroyed before the button") << "edit gone" << QStringList() << "ALCATRA" << 1;
        QTest::newRow("edit and label destroyed before the button") << "both gone" << QStringList() << "" << 1;
    }

    void badInput()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, errors);
        QFETCH(QString, label);
        QFETCH(int, dialogs);
        Form form(m_session.get());
        TQuorvane* o = form.qvPesquisa1->QuorvaneOptions();
        if (what.startsWith(QLatin1String("param")))
            form.qvPesquisa1->OnParam = [](QObject*) { throw std::runtime_error("sem empresa"); };
        if (what.startsWith(QLatin1String("refused")))
            o->setSQL({QStringLiteral("select codigo \"C\" from tarvo_ven.nada")});
        if (what.startsWith(QLatin1String("result")))
            o->setResult(3);
        if (what.startsWith(QLatin1String("desc")))
            o->setResultDesc(0);
        form.inDialog = choose(QStringLiteral("ALCATRA"));
        form.show();
        if (what.endsWith(QLatin1String("gone"))) {
            // Deleting the edit directly takes it out of the window too. The button must notice,
            // which the check on Return() confirms before the click, and the search then still
            // fills the label.
            delete form.Edit1;
            if (what == QLatin1String("both gone")) {
                delete form.Label1;
                // Cleared because the test itself reads the pointer further down and skips the
                // label comparison when it is null.
                form.Label1 = nullptr;
            }
            QVERIFY(!o->Return());
        }
        if (what.endsWith(QLatin1String("exit"))) {
            Person::type(QStringLiteral("20"));
            Person::press(Qt::Key_Tab);
        } else {
            Person::click(form.qvPesquisa1);
            form.reactivate();
        }
        QCOMPARE(form.errors().join(" | "), errors.join(" | "));
        if (form.Label1)
            QCOMPARE(form.Label1->text(), label);
        QVERIFY(o->PesquisaBanco);
        // The data set may not exist yet when the attempt failed early, so null is accepted as
        // well as closed.
        QVERIFY(!o->FClientDataSet || !o->FClientDataSet->isActive());
        QCOMPARE(form.qvPesquisa1->dialogs().size(), dialogs);
        QVERIFY(form.window.isVisible());
    }

    void active_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("information");
        QTest::addColumn<QString>("error");
        QTest::newRow("runs") << Products + QStringLiteral(" where sequencial_produto = :codigo") << "SQL Executado com Sucesso !" << "";
        QTest::newRow("refused") << "select x from tarvo_ven.nada" << ""
                                 << "ORA-00942: table or view does not exist: TARVO_VEN.NADA";
    }

    // A refusal by the server comes out of setActive as an exception, not as a box, and errorOf
    // turns it into its message, or into an empty string when nothing was thrown. Active() is
    // false even after success: setting it tries the statement out and does not leave it open.
    void active()
    {
        QFETCH(QString, sql);
        QFETCH(QString, information);
        QFETCH(QString, error);
        ScopedInteraction interaction;
        TqvPesquisa button;
        TQuorvane* o = button.QuorvaneOptions();
        o->setConnection(m_session.get());
        o->setSQL({sql});
        QCOMPARE(errorOf<std::exception>([o] { o->setActive(true); }), error);
        QCOMPARE(interaction.texts(ScopedInteraction::Box::Information).join(QLatin1Char('|')), information);
        QVERIFY(!o->Active());
    }

    // The source gets values that differ from those of a fresh button, so the comparisons tell
    // copied options from untouched ones. The return edit, both result columns, the message and
    // the width are not taken over: the target still has 0, 468 and "...Não Encontrado".
    void assign()
    {
        TqvPesquisa a;
        TqvPesquisa b;
        QLineEdit edit;
        QLabel label;
        TQuorvane* from = a.QuorvaneOptions();
        from->setSQL({QStringLiteral("select 1 from dual where x = :x")});
        from->setConnection(m_session.get());
        from->setDefault(3);
        from->setPacketRecords(20);
        from->setDescription(&label);
        from->setOperator(TOperador::Igual);
        from->setReturn(&edit);
        from->setResult(2);
        from->setResultDesc(2);
        from->setMsgNotFound(QStringLiteral("não há"));
        from->setWidth(600);
        // Gives the source parameter a type and a value, so that the Unknown type found in the
        // target proves that neither came across.
        from->Params()[0].setAsInteger(4);
        b.setQuorvaneOptions(from);
        const TQuorvane* to = b.QuorvaneOptions();
        QCOMPARE(to->SQL(), from->SQL());
        QCOMPARE(to->Connection(), m_session.get());
        QCOMPARE(to->Default(), 3);
        QCOMPARE(to->PacketRecords(), 20);
        QCOMPARE(to->Description(), &label);
        QCOMPARE(to->Operator(), TOperador::Igual);
        // Rebuilt from the text, not copied.
        QCOMPARE(to->Params().count(), 1);
        QCOMPARE(to->Params()[0].dataType, ParamList::DataType::Unknown);
        QVERIFY(!to->Return());
        QCOMPARE(to->Result(), 0);
        QCOMPARE(to->ResultDesc(), 0);
        QCOMPARE(to->MsgNotFound(), QStringLiteral("...Não Encontrado"));
        QCOMPARE(to->Width(), 468);
        // Assigning null is reported by a ConversionError; errorOf would return an empty string if
        // nothing were thrown.
        QVERIFY(!errorOf<ConversionError>([&b] { b.setQuorvaneOptions(nullptr); }).isEmpty());
    }
};

// Runs the private slots as tests in their order of declaration and pairs each with the slot of
// the same name ending in _data, so the two have to be renamed together.
QTEST_MAIN(SearchButtonTest)
#include "tst_search_button.moc"
