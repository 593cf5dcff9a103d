// The document edit in a window, driven as a person drives it: keys to the focused widget, the
// focus moved to another control of the window to leave, the window deactivated and restored.

#include "DataSetProvider.h"
#include "DataSource.h"
#include "DatabaseError.h"
#include "ErrorOf.h"
#include "Person.h"
#include "Query.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "TqvDBEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(TTipo)

namespace {

// The control with the focus, by name, as the log tells it.
QString focusName()
{
    QWidget* widget = QApplication::focusWidget();
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

// Records boxes into the test's log with the control that has the focus when each comes. Like
// a real box it can take the activation from the window while it is up, and give it back.
class LoggingInteraction : public ScopedInteraction
{
public:
    explicit LoggingInteraction(QStringList& log)
        : m_log(log)
    {
    }

    bool likeARealBox = false;

    void warning(QWidget* parent, const QString& text) override
    {
        m_log << QStringLiteral("warning %1 (focus: %2)").arg(text, focusName());
        ScopedInteraction::warning(parent, text);
        // Edits that keep taking the focus from each other would show boxes without end.
        if (likeARealBox && boxes.size() < 5)
            showAndClose(parent->window());
    }

    void error(QWidget* parent, const QString& text) override
    {
        m_log << QStringLiteral("error %1 (focus: %2)").arg(text, focusName());
        ScopedInteraction::error(parent, text);
    }

private:
    static void showAndClose(QWidget* window)
    {
        QWidget box;
        box.setObjectName(QStringLiteral("box"));
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.close();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    QStringList& m_log;
};

} // namespace

class DocumentEditTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;
    Query m_companies;
    DataSetProvider m_provider;

    // A window with the document edit bound to a company's field, a plain edit after it, and a
    // log of what happens in order. The boxes are answered until the window is gone.
    struct Form
    {
        QStringList log;
        LoggingInteraction interaction{log};
        QWidget window;
        RowSet rows;
        DataSource source;
        TqvDBEdit* edit = new TqvDBEdit(&window);
        QLineEdit* other = new QLineEdit(&window);

        Form(DataSetProvider& provider, const QString& field)
        {
            window.setObjectName(QStringLiteral("Form1"));
            edit->setObjectName(QStringLiteral("DBEdit1"));
            other->setObjectName(QStringLiteral("Edit2"));
            other->move(0, 40);
            rows.setObjectName(QStringLiteral("cdsEmpresa"));
            rows.setProvider(&provider);
            rows.open();
            source.setDataSet(&rows);
            edit->setDataSource(&source);
            edit->setDataField(field);
            QObject::connect(edit, &DBEdit::exited, [this] { log << QStringLiteral("OnExit (focus: %1)").arg(focusName()); });
            QObject::connect(&source, &DataSource::dataChanged, [this](int changed) {
                if (changed >= 0)
                    log << QStringLiteral("field %1 = %2").arg(rows.field(changed).fieldName(), rows.value(changed).toString());
            });
        }

        void show()
        {
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            edit->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), edit);
        }

        // What the user typed replaces the whole text.
        void retype(const QString& text)
        {
            Person::press(QKeySequence(QKeySequence::SelectAll));
            Person::press(Qt::Key_Backspace);
            Person::type(text);
        }

        void leave() { Person::press(Qt::Key_Tab); }
    };

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().exec(QStringLiteral(
            "INSERT INTO \"tarvo_fis.empresa\" VALUES (1, '11.222.333/0001-81', 'CAMPO GRANDE', 'MS', 1234),"
            " (2, '123.456.789-09', 'DOURADOS', 'MS', 77)"));
        m_session = m_fixture->session();
        m_companies.setConnection(m_session.get());
        m_companies.setSql(QStringLiteral("select codigo_empresa, razao_social, sif from tarvo_fis.empresa order by codigo_empresa"));
        m_provider.setDataSet(&m_companies);
    }

    void showsTheFieldOfTheCurrentRow()
    {
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        QCOMPARE(form.edit->text(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(form.edit->maxLength(), 40);
        form.rows.next();
        QCOMPARE(form.edit->text(), QStringLiteral("123.456.789-09"));
        form.rows.close();
        QCOMPARE(form.edit->text(), QString());
        QCOMPARE(form.edit->field(), nullptr);
        QCOMPARE(form.edit->QuorvaneOptions()->GetOwner(), form.edit);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("beeps");
        const QString br = QStringLiteral("pt_BR");
        const QString us = QStringLiteral("en_US");
        const QString text = QStringLiteral("RAZAO_SOCIAL");
        const QString number = QStringLiteral("SIF");
        QTest::newRow("\",\": a point types the comma") << br << text << true << "12" << ".5" << "12,5" << 0;
        QTest::newRow("\",\": a second separator is dropped") << br << text << true << "12,5" << ".,3" << "12,53" << 0;
        QTest::newRow("\",\": letters, signs and blanks are dropped without a beep") << br << text << true << "12" << "a-/ x" << "12" << 0;
        QTest::newRow("\".\": a comma types the point") << us << text << true << "12" << ",5" << "12.5" << 0;
        QTest::newRow("\".\": a second separator is dropped") << us << text << true << "1.5" << ",." << "1.5" << 0;
        QTest::newRow("without Number everything the field takes is typed") << br << text << false << "" << "11.222/a-" << "11.222/a-" << 0;
        QTest::newRow("a number field refuses a letter with its beep first") << br << number << true << "12" << "a3" << "123" << 1;
        QTest::newRow("a number field takes its decimal separator") << br << number << false << "12" << ",5" << "12,5" << 0;
    }

    void typing()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(bool, number);
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QFETCH(int, beeps);
        QLocale::setDefault(QLocale(locale));
        Form form(m_provider, field);
        form.edit->QuorvaneOptions()->setNumber(number);
        form.show();
        QSignalSpy beeped(form.edit, &DBEdit::beeped);
        form.retype(text);
        Person::type(keys);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCOMPARE(form.edit->text(), result);
        QCOMPARE(int(beeped.count()), beeps);
        QCOMPARE(form.rows.state(), RowSet::State::Edit);
    }

    void numberDropsTheClipboardKeys()
    {
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        form.show();
        QApplication::clipboard()->setText(QStringLiteral("99"));
        form.edit->QuorvaneOptions()->setNumber(true);
        Person::press(Qt::Key_End);
        Person::press(QKeySequence(QKeySequence::Paste));
        QCOMPARE(form.edit->text(), QStringLiteral("11.222.333/0001-81"));
        form.edit->QuorvaneOptions()->setNumber(false);
        Person::press(QKeySequence(QKeySequence::Paste));
        QCOMPARE(form.edit->text(), QStringLiteral("11.222.333/0001-8199"));
    }

    // Text an input method commits (a dead key, compose) is typed through the same steps.
    void inputMethodTextIsTypedLikeKeys()
    {
        Form form(m_provider, QStringLiteral("SIF"));
        form.show();
        QSignalSpy beeped(form.edit, &DBEdit::beeped);
        Person::press(Qt::Key_End);
        Person::commit(QStringLiteral("é5"));
        QCOMPARE(form.edit->text(), QStringLiteral("12345"));
        QCOMPARE(int(beeped.count()), 1);
        form.edit->setDataField(QStringLiteral("RAZAO_SOCIAL"));
        form.edit->QuorvaneOptions()->setNumber(true);
        Person::press(Qt::Key_End);
        Person::commit(QStringLiteral("ã,6,"));
        QCOMPARE(form.edit->text(), QStringLiteral("11.222.333/0001-81,6"));
        QCOMPARE(int(beeped.count()), 1);
    }

    void escapeShowsTheFieldAgain()
    {
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        form.show();
        form.retype(QStringLiteral("999"));
        Person::press(Qt::Key_Escape);
        QCOMPARE(form.edit->text(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(form.edit->selectedText(), form.edit->text());
        form.leave();
        QCOMPARE(form.rows.value(1).toString(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(form.log, QStringList{QStringLiteral("OnExit (focus: Edit2)")});
    }

    void withoutAutomaticEditingNothingIsTyped()
    {
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        form.source.setAutoEdit(false);
        form.show();
        QSignalSpy beeped(form.edit, &DBEdit::beeped);
        Person::press(Qt::Key_End);
        Person::type(QStringLiteral("12"));
        Person::press(Qt::Key_Backspace);
        Person::press(Qt::Key_Delete);
        QCOMPARE(form.edit->text(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(form.rows.state(), RowSet::State::Browse);
        QCOMPARE(int(beeped.count()), 0);
        form.rows.edit(); // a row put into edit by the program takes what is typed
        Person::press(Qt::Key_Backspace);
        QCOMPARE(form.edit->text(), QStringLiteral("11.222.333/0001-8"));
    }

    // Own check first, then the field, then OnExit; an invalid number is written all the same.
    void leaving_data()
    {
        QTest::addColumn<TTipo>("kind");
        QTest::addColumn<bool>("validate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("focusAfter");
        const QString cnpjBox = QStringLiteral("warning O CNPJ Informado é Inválido ! (focus: Edit2)");
        const QString cpfBox = QStringLiteral("warning O CPF Informado é Inválido ! (focus: Edit2)");
        QTest::newRow("valid CNPJ") << TTipo::Cnpj << true << "11.444.777/0001-61"
                                    << QStringList{"field RAZAO_SOCIAL = 11.444.777/0001-61", "OnExit (focus: Edit2)"} << "Edit2";
        QTest::newRow("invalid CNPJ") << TTipo::Cnpj << true << "11.222.333/0001-82"
                                      << QStringList{cnpjBox, "field RAZAO_SOCIAL = 11.222.333/0001-82", "OnExit (focus: DBEdit1)"} << "DBEdit1";
        QTest::newRow("valid CPF") << TTipo::Cpf << true << "123.456.789-09"
                                   << QStringList{"field RAZAO_SOCIAL = 123.456.789-09", "OnExit (focus: Edit2)"} << "Edit2";
        QTest::newRow("CPF with a slash") << TTipo::Cpf << true << "123.456.789/09"
                                          << QStringList{cpfBox, "field RAZAO_SOCIAL = 123.456.789/09", "OnExit (focus: DBEdit1)"} << "DBEdit1";
        QTest::newRow("CPF of ten digits") << TTipo::Cpf << true << "1234567890"
                                           << QStringList{cpfBox, "field RAZAO_SOCIAL = 1234567890", "OnExit (focus: DBEdit1)"} << "DBEdit1";
        QTest::newRow("empty passes") << TTipo::Cnpj << true << "" << QStringList{"field RAZAO_SOCIAL = ", "OnExit (focus: Edit2)"} << "Edit2";
        QTest::newRow("no check without Validate") << TTipo::Cpf << false << "123"
                                                   << QStringList{"field RAZAO_SOCIAL = 123", "OnExit (focus: Edit2)"} << "Edit2";
        QTest::newRow("no check for Normal") << TTipo::Normal << true << "123"
                                             << QStringList{"field RAZAO_SOCIAL = 123", "OnExit (focus: Edit2)"} << "Edit2";
    }

    void leaving()
    {
        QFETCH(TTipo, kind);
        QFETCH(bool, validate);
        QFETCH(QString, text);
        QFETCH(QStringList, log);
        QFETCH(QString, focusAfter);
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        form.edit->QuorvaneOptions()->setTypes(kind);
        form.edit->QuorvaneOptions()->setValidate(validate);
        form.show();
        form.retype(text);
        form.log.clear();
        form.leave();
        QCOMPARE(form.log, log);
        QCOMPARE(focusName(), focusAfter);
        QCOMPARE(form.rows.value(1).toString(), text);
        if (focusAfter == form.edit->objectName())
            QCOMPARE(form.edit->selectedText(), text);
    }

    // The check, then a field that refuses the text: its error goes on, the user stays in the
    // edit with the text selected, and OnExit does not fire.
    void aTextTheFieldRefusesKeepsTheUserInTheEdit()
    {
        Form form(m_provider, QStringLiteral("SIF"));
        form.edit->QuorvaneOptions()->setTypes(TTipo::Cpf);
        form.edit->QuorvaneOptions()->setValidate(true);
        form.show();
        form.retype(QStringLiteral("1-2"));
        form.log.clear();
        form.leave();
        QCOMPARE(form.log, (QStringList{QStringLiteral("warning O CPF Informado é Inválido ! (focus: Edit2)"),
                                        QStringLiteral("error '1-2' is not a valid floating point value (focus: DBEdit1)")}));
        QCOMPARE(Person::focused(), form.edit);
        QCOMPARE(form.edit->selectedText(), QStringLiteral("1-2"));
        QCOMPARE(form.rows.value(2).toDouble(), 1234.0);
        form.retype(QStringLiteral("77"));
        form.log.clear();
        form.leave();
        QCOMPARE(form.log, (QStringList{QStringLiteral("warning O CPF Informado é Inválido ! (focus: Edit2)"),
                                        QStringLiteral("field SIF = 77"), QStringLiteral("OnExit (focus: DBEdit1)")}));
    }

    // Focus-out also comes when the window loses activation or is minimised: the user has not
    // left the edit then, and nothing is checked or written until another control takes it.
    void losingTheActivationIsNotLeaving()
    {
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        form.edit->QuorvaneOptions()->setTypes(TTipo::Cnpj);
        form.edit->QuorvaneOptions()->setValidate(true);
        form.show();
        form.retype(QStringLiteral("11.222.333/0001-82"));
        form.log.clear();

        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!form.edit->hasFocus());
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_COMPARE(QApplication::focusWidget(), form.edit);

        // Minimised, the window hands the activation on, as the window system does.
        form.window.showMinimized();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!form.edit->hasFocus());
        form.window.showNormal();
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_COMPARE(QApplication::focusWidget(), form.edit);
        Person::minimiseAndRestore(&form.window);
        Person::switchAwayAndBack(&form.window);
        QTRY_COMPARE(QApplication::focusWidget(), form.edit);
        QCOMPARE(form.log, QStringList());
        QCOMPARE(form.rows.value(1).toString(), QStringLiteral("11.222.333/0001-81"));

        form.leave();
        QCOMPARE(form.log, (QStringList{QStringLiteral("warning O CNPJ Informado é Inválido ! (focus: Edit2)"),
                                        QStringLiteral("field RAZAO_SOCIAL = 11.222.333/0001-82"), QStringLiteral("OnExit (focus: DBEdit1)")}));
    }

    // Two document edits with invalid numbers: the one taking the focus back is the only one
    // left; the other, which had the focus for a moment, is neither entered nor left.
    void twoInvalidEditsDoNotFightForTheFocus()
    {
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        form.interaction.likeARealBox = true;
        auto* second = new TqvDBEdit(&form.window);
        second->setObjectName(QStringLiteral("DBEdit2"));
        second->move(0, 80);
        QWidget::setTabOrder(form.edit, second);
        second->setDataSource(&form.source);
        second->setDataField(QStringLiteral("SIF"));
        QObject::connect(second, &DBEdit::exited, [&form] { form.log << QStringLiteral("second OnExit"); });
        for (TqvDBEdit* e : {form.edit, second}) {
            e->QuorvaneOptions()->setTypes(TTipo::Cpf);
            e->QuorvaneOptions()->setValidate(true);
        }
        form.show();
        form.retype(QStringLiteral("1"));
        form.log.clear();
        form.leave();
        QCOMPARE(form.log, (QStringList{QStringLiteral("warning O CPF Informado é Inválido ! (focus: DBEdit2)"),
                                        QStringLiteral("field RAZAO_SOCIAL = 1"), QStringLiteral("OnExit (focus: DBEdit1)")}));
        QCOMPARE(Person::focused(), form.edit);
    }

    // A post while the user is still typing stores what was typed.
    void postingStoresThePendingText()
    {
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        form.show();
        form.retype(QStringLiteral("11.444.777/0001-61"));
        form.rows.post();
        QCOMPARE(form.rows.state(), RowSet::State::Browse);
        QCOMPARE(form.rows.value(1).toString(), QStringLiteral("11.444.777/0001-61"));
        QCOMPARE(Person::focused(), form.edit);
    }

    // What a search button does with a chosen value: the data source's edit command, then the
    // field named by the edit; the edit shows the value.
    void aValueWrittenIntoTheFieldIsShown()
    {
        Form form(m_provider, QStringLiteral("RAZAO_SOCIAL"));
        DBEdit* target = form.edit;
        QCOMPARE(target->dataSource()->state(), RowSet::State::Browse);
        target->dataSource()->edit();
        target->dataSource()->dataSet()->setValue(target->dataField(), QStringLiteral("11.444.777/0001-61"));
        QCOMPARE(target->text(), QStringLiteral("11.444.777/0001-61"));

        form.rows.cancel();
        form.source.setAutoEdit(false);
        target->dataSource()->edit();
        QCOMPARE(errorOf<DatabaseError>([&] { target->dataSource()->dataSet()->setValue(target->dataField(), QStringLiteral("x")); }),
                 QStringLiteral("cdsEmpresa: Dataset not in edit or insert mode"));
        QCOMPARE(target->text(), QStringLiteral("11.222.333/0001-81"));
    }
};

QTEST_MAIN(DocumentEditTest)
#include "tst_document_edit.moc"
