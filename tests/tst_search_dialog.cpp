// The search button's dialog driven as a person uses it: keys to the focused control, clicks on
// the real buttons, titles and rows. The statements the substitute server receives are the
// measure of the word search and of the sorting in both modes.

#include "DataGrid.h"
#include "DataGridHeader.h"
#include "DatabaseError.h"
#include "HourglassCursor.h"
#include "Query.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SubstituteServer.h"
#include "TF_PesquisaGlobal_qv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

Q_DECLARE_METATYPE(pgStyle)

namespace {

const QString Captioned = QStringLiteral("select id_destino_abate \"Código\", descricao \"Nome\", sigla \"Sigla\" from tarvo_pec.destino_abate");
const QString Uncaptioned = QStringLiteral("SELECT * FROM (select id_destino_abate , descricao , sigla  from tarvo_pec.destino_abate)");

// The statement of the server mode: the query in its marked sections.
QString marked(const QString& sql, const QString& where = QString(), const QString& order = QString())
{
    QString text = QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n)\n/* Clausula WHERE */\n");
    if (!where.isEmpty())
        text += where + QLatin1Char('\n');
    text += QStringLiteral("/* Clausula ORDER BY */");
    if (!order.isEmpty())
        text += QLatin1Char('\n') + order;
    return text;
}

int keyNamed(const QString& name)
{
    static const QHash<QString, int> keys{{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Escape", Qt::Key_Escape},
                                          {"F3", Qt::Key_F3},         {"Backspace", Qt::Key_Backspace}};
    return keys.value(name);
}

QString render(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("~") : SubstituteFixture::render(v);
}

} // namespace

class SearchDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;

    struct Run
    {
        QVariant result;
        QStringList statements;
        int rows = -1;
        QString focus;
        bool shown = false;
        QStringList errors;
    };

    struct Call
    {
        QString sql = Captioned;
        int resultField = 1;
        int defaultField = 2;
        int defaultOperator = 3;
        pgStyle style = pgWordSearch;
        int packet = 50;
        QString orderField;
    };

    // Opens the dialog and runs the scenario while it is shown and active; whatever the scenario
    // leaves open is cancelled.
    Run run(const Call& call, const std::function<void(TF_PesquisaGlobal_qv&)>& scenario)
    {
        Run r;
        ScopedInteraction interaction;
        SubstituteServer::setTraceSink([&r](const QString&, const QString& sql, const BindList&) { r.statements << sql; });
        TF_PesquisaGlobal_qv dialog;
        dialog.qryPesquisa->setConnection(m_session.get());
        interaction.onModal = [&](QDialog* d) {
            r.shown = true;
            d->show();
            if (!QTest::qWaitForWindowActive(d))
                qWarning("the dialog did not become active");
            scenario(dialog);
            r.rows = dialog.cxGrid1->rowCount();
            r.focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            if (d->isVisible())
                d->reject();
            return d->result();
        };
        try {
            r.result = dialog.Open(call.sql, call.resultField, call.defaultField, call.defaultOperator, call.style, call.packet,
                                   call.orderField);
        } catch (const DatabaseError& e) {
            r.errors << e.text();
        }
        SubstituteServer::setTraceSink(nullptr);
        r.errors << interaction.texts(ScopedInteraction::Box::Error);
        return r;
    }

    // One step of a person's use, as the tables write it.
    static void perform(TF_PesquisaGlobal_qv& d, const QString& step)
    {
        const QString what = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        QWidget* focus = QApplication::focusWidget();
        DataGridHeader* header = d.cxGrid1->header();
        if (what == QLatin1String("type")) {
            QTest::keyClicks(focus, arg);
        } else if (what == QLatin1String("key")) {
            QTest::keyClick(focus, Qt::Key(keyNamed(arg)));
        } else if (what == QLatin1String("selectall")) {
            QTest::keySequence(focus, QKeySequence::SelectAll);
        } else if (what == QLatin1String("title") || what == QLatin1String("ctrltitle")) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton,
                              what == QLatin1String("ctrltitle") ? Qt::ControlModifier : Qt::NoModifier, header->titlePoint(arg.toInt()));
        } else if (what == QLatin1String("click")) {
            auto* w = d.findChild<QWidget*>(arg);
            QVERIFY2(w, qPrintable(arg));
            QTest::mouseClick(w, Qt::LeftButton);
        } else if (what == QLatin1String("column")) {
            d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(arg));
        } else if (what == QLatin1String("row") || what == QLatin1String("dclick")) {
            QTableView* v = d.cxGrid1DBTableView1;
            const QPoint at = v->visualRect(v->model()->index(arg.toInt(), 1)).center();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            if (what == QLatin1String("dclick"))
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        QString sql = QStringLiteral(
            "INSERT INTO \"tarvo_pec.destino_abate\" VALUES (1, 'CHINA', 'CN'), (2, 'Chile', 'CL'), (3, 'HONG KONG', 'HK'),"
            " (4, 'D''AVILA', 'DA'), (5, 'ABCD', 'AB'), (6, 'xabcx', 'XA'), (15, '50% OFF', NULL);\n");
        for (int i = 100; i < 400; ++i)
            sql += QStringLiteral("INSERT INTO \"tarvo_pec.destino_abate\" VALUES (%1, 'LOTE %1', 'LT');\n").arg(i);
        m_fixture->db().exec(sql);
        m_session = m_fixture->session();
    }

    void statements_data()
    {
        QTest::addColumn<int>("packet");
        QTest::addColumn<pgStyle>("style");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<int>("defaultOperator");
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("result");

        const QString open = marked(Captioned);
        const QString abc = QStringLiteral("WHERE Upper(\"Nome\") LIKE '%ABC%' ");
        const QString bySigla = QStringLiteral("ORDER BY \"Sigla\" ASC");
        const QString rowid = QStringLiteral("select rowid \"ROWID\", descricao \"Nome\" from tarvo_pec.destino_abate where id_destino_abate < 100");
        const QString grid = QStringLiteral("cxGrid1DBTableView1");
        const QString box = QStringLiteral("Word_Search");

        QTest::newRow("server: a search")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:abc", "key:Return"}
            << QStringList{open, marked(Captioned, abc)} << 2 << grid << "~";
        QTest::newRow("server: typing alone sends nothing")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:abc"} << QStringList{open} << 50 << box << "~";
        QTest::newRow("server: search then sort")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:abc", "key:Return", "title:0"}
            << QStringList{open, marked(Captioned, abc), marked(Captioned, abc, "ORDER BY \"Código\" ASC")} << 2 << grid << "~";
        QTest::newRow("server: sort then search")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString()
            << QStringList{"title:2", "ctrltitle:1", "click:Word_Search", "type:abc", "key:F3"}
            << QStringList{open, marked(Captioned, QString(), bySigla), marked(Captioned, QString(), bySigla + ", \"Nome\" ASC"),
                           marked(Captioned, abc, bySigla + ", \"Nome\" ASC")}
            << 2 << box << "~";
        QTest::newRow("server: a second search replaces the first")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString()
            << QStringList{"type:abc", "key:Return", "click:Word_Search", "selectall", "type:hong", "key:Return"}
            << QStringList{open, marked(Captioned, abc), marked(Captioned, "WHERE Upper(\"Nome\") LIKE '%HONG%' ")} << 1 << grid << "~";
        QTest::newRow("server: descending is asked ascending, a third click clears")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"title:1", "title:1", "title:1"}
            << QStringList{open, marked(Captioned, QString(), "ORDER BY \"Nome\" ASC"), marked(Captioned, QString(), "ORDER BY \"Nome\" ASC"),
                           open}
            << 50 << grid << "~";
        QTest::newRow("server: quotes doubled")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:d'avila ", "key:Return"}
            << QStringList{open, marked(Captioned, "WHERE Upper(\"Nome\") LIKE '%D''AVILA%' ")} << 1 << grid << "~";
        QTest::newRow("server: percent and underscore are pattern signs")
            << 50 << pgWordSearch << Captioned << 2 << 1 << QString() << QStringList{"type:5_%", "key:Return"}
            << QStringList{open, marked(Captioned, "WHERE Upper(\"Nome\") LIKE '5_%%' ")} << 1 << grid << "~";
        QTest::newRow("server: an empty search text")
            << 50 << pgWordSearch << Captioned << 3 << 3 << QString() << QStringList{"key:Return"}
            << QStringList{open, marked(Captioned, "WHERE Upper(\"Sigla\") LIKE '%%' ")} << 50 << grid << "~";
        QTest::newRow("server: identical case with =")
            << 50 << pgWordSearch << Captioned << 2 << 4 << QString() << QStringList{"click:RadioIdentico", "click:Word_Search", "type:Chile", "key:Return"}
            << QStringList{open, marked(Captioned, "WHERE \"Nome\" = 'Chile' ")} << 1 << grid << "~";
        QTest::newRow("server: lower case on another column")
            << 50 << pgWordSearch << Captioned << 2 << 2 << QString() << QStringList{"click:RadioMinuscula", "column:Sigla", "click:Word_Search", "type:K", "key:Return"}
            << QStringList{open, marked(Captioned, "WHERE Lower(\"Sigla\") LIKE '%k' ")} << 1 << grid << "~";
        QTest::newRow("server: order field kept by a search")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString(" Nome ") << QStringList{"type:abc", "key:Return"}
            << QStringList{marked(Captioned, QString(), "ORDER BY \"Nome\""), marked(Captioned, abc, "ORDER BY \"Nome\"")} << 2 << grid
            << "~";
        QTest::newRow("server: the ROWID entry left out of the column list")
            << 50 << pgWordSearch << rowid << 2 << 3 << QString() << QStringList{"type:hong", "key:Return"}
            << QStringList{marked(rowid), marked(rowid, "WHERE Upper(\"Nome\") LIKE '%HONG%' ")} << 1 << grid << "~";
        QTest::newRow("server: Enter in the box searches, Enter in the grid confirms")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:hong", "key:Return", "key:Return"}
            << QStringList{open, marked(Captioned, "WHERE Upper(\"Nome\") LIKE '%HONG%' ")} << 1 << QString() << "3";
        QTest::newRow("server: Esc cancels")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"key:Escape"} << QStringList{open} << 50 << QString() << "~";
        QTest::newRow("server: double click confirms the row")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:abcd", "key:Return", "dclick:0"}
            << QStringList{open, marked(Captioned, "WHERE Upper(\"Nome\") LIKE '%ABCD%' ")} << 1 << QString() << "5";
        QTest::newRow("single style: F3 does nothing, Enter confirms")
            << 50 << pgSingle << Captioned << 2 << 3 << QString("Código") << QStringList{"key:F3", "key:Return"}
            << QStringList{marked(Captioned, QString(), "ORDER BY \"Código\"")} << 50 << QString() << "1";
        QTest::newRow("client: captions gone from the text, typing filters locally")
            << -1 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:c"} << QStringList{Uncaptioned} << 3 << box << "~";
        QTest::newRow("client: Enter filters locally and goes to the grid")
            << -1 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:abc", "key:Return"} << QStringList{Uncaptioned} << 1
            << grid << "~";
        QTest::newRow("client: text column compared as stored")
            << -1 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"click:RadioIdentico", "click:Word_Search", "type:abc"}
            << QStringList{Uncaptioned} << 1 << box << "~";
        QTest::newRow("client: numeric column with Contendo is equality")
            << -1 << pgWordSearch << Captioned << 1 << 3 << QString() << QStringList{"type:15"} << QStringList{Uncaptioned} << 1 << box << "~";
        QTest::newRow("client: numeric column, not a number")
            << -1 << pgWordSearch << Captioned << 1 << 3 << QString() << QStringList{"type:1x"} << QStringList{Uncaptioned} << 0 << box << "~";
        QTest::newRow("client: numeric column with >=")
            << -1 << pgWordSearch << Captioned << 1 << 8 << QString() << QStringList{"type:390"} << QStringList{Uncaptioned} << 10 << box << "~";
        QTest::newRow("client: emptying the box shows every row")
            << -1 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:x", "selectall", "key:Backspace"}
            << QStringList{Uncaptioned} << 307 << box << "~";
        QTest::newRow("client: order field after the parenthesis, Enter in the grid confirms")
            << -1 << pgWordSearch << Captioned << 2 << 3 << QString("DESCRICAO") << QStringList{"type:hong", "key:Return", "key:Return"}
            << QStringList{Uncaptioned + "ORDER BY \"DESCRICAO\""} << 1 << QString() << "3";
    }

    void statements()
    {
        QFETCH(int, packet);
        QFETCH(pgStyle, style);
        QFETCH(QString, sql);
        QFETCH(int, defaultField);
        QFETCH(int, defaultOperator);
        QFETCH(QString, orderField);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, statements);
        QFETCH(int, rows);
        QFETCH(QString, focus);
        QFETCH(QString, result);
        Call call;
        call.sql = sql;
        call.packet = packet;
        call.style = style;
        call.defaultField = defaultField;
        call.defaultOperator = defaultOperator;
        call.orderField = orderField;
        const Run r = run(call, [&](TF_PesquisaGlobal_qv& d) {
            for (const QString& step : steps)
                perform(d, step);
        });
        QVERIFY(r.shown);
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(r.statements, statements);
        QCOMPARE(r.rows, rows);
        if (!focus.isEmpty())
            QCOMPARE(r.focus, focus);
        QCOMPARE(render(r.result), result);
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(SearchDialogTest)
#include "tst_search_dialog.moc"
