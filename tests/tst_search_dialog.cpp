// The search button's dialog driven as a person uses it: keys to the focused control, clicks on
// the real buttons, titles and rows. The statements the substitute server receives are the
// measure of the word search and of the sorting in both modes.

#include "DataGrid.h"
#include "DataGridHeader.h"
#include "DatabaseError.h"
#include "HourglassCursor.h"
#include "Person.h"
#include "Query.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SearchFixture.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SearchScript.h"
#include "TF_PesquisaGlobal_qv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

Q_DECLARE_METATYPE(pgStyle)

namespace {

const QString Captioned = QStringLiteral("select id_destino_abate \"Código\", descricao \"Nome\", sigla \"Sigla\" from tarvo_pec.destino_abate");
const QString Uncaptioned = QStringLiteral("SELECT * FROM (select id_destino_abate , descricao , sigla  from tarvo_pec.destino_abate)");

QString marked(const QString& sql, const QString& where = QString(), const QString& order = QString())
{
    return SearchScript::marked(sql, where, order);
}

} // namespace

class SearchDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SearchFixture> m_fixture;
    std::unique_ptr<Connection> m_session;

    struct Run : SearchScript::Seen
    {
        QVariant result;
        QStringList statements;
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
        TF_PesquisaGlobal_qv dialog;
        dialog.qryPesquisa->setConnection(m_session.get());
        interaction.onModal = [&](QDialog* d) { return SearchScript::showModal(d, dialog, r, [&] { scenario(dialog); }); };
        {
            SearchScript::Trace trace;
            try {
                r.result = dialog.Open(call.sql, call.resultField, call.defaultField, call.defaultOperator, call.style, call.packet,
                                       call.orderField);
            } catch (const DatabaseError& e) {
                r.errors << e.text();
            }
            r.statements = trace.statements;
        }
        r.errors << interaction.texts(ScopedInteraction::Box::Error);
        return r;
    }

    static void perform(TF_PesquisaGlobal_qv& d, const QString& step) { SearchScript::perform(d, step); }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SearchFixture>(300);
        m_session = m_fixture->sessionTakingTheRole();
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
        QTest::newRow("server: the Localizar button")
            << 50 << pgWordSearch << Captioned << 2 << 3 << QString() << QStringList{"type:hong", "click:B_Localiza"}
            << QStringList{open, marked(Captioned, "WHERE Upper(\"Nome\") LIKE '%HONG%' ")} << 1 << box << "~";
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
        QTest::newRow("client: the entry after a ROWID entry filters its own column")
            << -1 << pgWordSearch << rowid << 2 << 3 << QString() << QStringList{"type:hong"}
            << QStringList{"SELECT * FROM (select rowid , descricao  from tarvo_pec.destino_abate where id_destino_abate < 100)"} << 1 << box
            << "~";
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
        QCOMPARE(SubstituteFixture::render(r.result), result);
        QVERIFY(!QApplication::overrideCursor());
    }

    void components()
    {
        TF_PesquisaGlobal_qv d;
        QCOMPARE(d.objectName(), QStringLiteral("F_PesquisaGlobal_qv"));
        // No title text: a blank, which the window system shows as it is, where an empty title
        // would be replaced by the program's name.
        QCOMPARE(d.windowTitle(), QStringLiteral(" "));
        QCOMPARE(d.size(), QSize(454, 379));
        QCOMPARE(d.font().pixelSize(), 11);
        const QList<std::tuple<QToolButton*, QString, QString>> buttons{
            {d.B_OK, "&OK", ""}, {d.B_Cancela, "&Cancela", ""}, {d.B_Localiza, "&Localizar", "Localiza um registro"}, {d.B_Tabela, "&Tabela", ""}};
        for (const auto& [button, caption, hint] : buttons) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->toolTip(), hint);
            QCOMPARE(button->size(), QSize(70, 26));
            QVERIFY(button->autoRaise());
        }
        QVERIFY(!d.B_Localiza->isEnabled());
        QVERIFY(d.B_Tabela->isHidden());
        QCOMPARE(d.Panel4->height(), 37);
        QCOMPARE(d.Panel4->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(d.Panel1->height(), 61);
        QCOMPARE(d.PanelRadioCheck->height(), 18);
        QCOMPARE(d.Label1->text(), QStringLiteral("Campo"));
        QCOMPARE(d.Label2->text(), QStringLiteral("Operador"));
        QCOMPARE(d.Label3->text(), QStringLiteral("Procurar por"));
        QCOMPARE(d.ComboBox1->width(), 145);
        QCOMPARE(d.ComboBox2->width(), 81);
        QCOMPARE(d.Word_Search->width(), 196);
        QStringList operators;
        for (int i = 0; i < d.ComboBox2->count(); ++i)
            operators << d.ComboBox2->itemText(i);
        QCOMPARE(operators, (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
        QCOMPARE(d.RadioMaiuscula->text(), QStringLiteral("&Maiúsculas"));
        QCOMPARE(d.RadioMinuscula->text(), QStringLiteral("Mi&núsculas"));
        QCOMPARE(d.RadioIdentico->text(), QStringLiteral("&Idêntico"));
        QVERIFY(d.RadioMaiuscula->isChecked());
        QVERIFY(d.RadioIdentico->font().bold());
        QCOMPARE(d.RadioIdentico->font().pixelSize(), 9);
        QCOMPARE(d.RadioIdentico->font().family(), QStringLiteral("Tahoma"));
        QStringList menu;
        for (QAction* a : d.PopupMenu1->actions())
            menu << a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char('/') + a->shortcut().toString();
        QCOMPARE(menu, (QStringList{"Pesquisar1=&Localizar/F3", "N1=/", "OK1=OK/Enter", "Cancela1=Cancela/Esc"}));
        QCOMPARE(d.PopupMenu2->actions(), QList<QAction*>{d.Localizar1});
        QCOMPARE(d.Localizar1->text() + QLatin1Char('/') + d.Localizar1->shortcut().toString(), QStringLiteral("Localizar/Enter"));
        QCOMPARE(d.cxStyle1.background, QColor(244, 244, 236));
        QCOMPARE(d.cxStyle2.background, QColor(207, 207, 158));
        QCOMPARE(d.cxStyle2.text, QColor(Qt::black));
        QVERIFY(d.cxStyle2.bold);
        QCOMPARE(d.cxGrid1->objectName(), QStringLiteral("cxGrid1"));
        QCOMPARE(d.cxGrid1DBTableView1->objectName(), QStringLiteral("cxGrid1DBTableView1"));
        QVERIFY(d.cxGrid1DBTableView1->selectionBehavior() == QAbstractItemView::SelectRows);
        QVERIFY(d.cxGrid1DBTableView1->editTriggers() == QAbstractItemView::NoEditTriggers);
        QVERIFY(!d.cxGrid1->footer()->isHidden());
        for (const char* name : {"Panel5", "ToolBar1", "Bevel1", "Template_Separator1", "Panel_Separator_1", "Template_Separator2", "Panel3",
                                 "dtsPesquisa", "qryPesquisa", "dsp", "cdsPesquisa"})
            QVERIFY2(d.findChild<QObject*>(QLatin1String(name)), name);
    }

    void stylesAndCaptions_data()
    {
        QTest::addColumn<int>("packet");
        QTest::newRow("server") << 50;
        QTest::newRow("client") << -1;
    }

    void stylesAndCaptions()
    {
        QFETCH(int, packet);
        Call call;
        call.packet = packet;
        call.sql = QStringLiteral("select rowid \"ROWID\", id_destino_abate \"Código\", descricao \"Descrição\" from tarvo_pec.destino_abate order by 2");
        call.defaultField = 2;
        QStringList captions, entries;
        int columns = 0;
        GridCellStyle even, selected;
        const Run r = run(call, [&](TF_PesquisaGlobal_qv& d) {
            columns = d.cxGrid1->columnCount();
            for (int c = 0; c < columns; ++c)
                captions << d.cxGrid1->columnCaption(c) + (d.cxGrid1DBTableView1->isColumnHidden(c) ? "(hidden)" : "");
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                entries << d.ComboBox1->itemText(i);
            entries << QStringLiteral("selected:") + d.ComboBox1->currentText();
            even = d.cxGrid1->cellStyle(1, 1);
            selected = d.cxGrid1->cellStyle(0, 1);
            QCOMPARE(d.cxGrid1->mode(), packet == -1 ? DataGrid::Mode::Normal : DataGrid::Mode::Paged);
            QCOMPARE(d.cxGrid1->isColumnFilteringEnabled(), packet == -1);
        });
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(columns, 3);
        QCOMPARE(captions, (QStringList{"ROWID", "Código", "Descrição"}));
        QCOMPARE(entries, (QStringList{"Código", "Descrição", "selected:Código"}));
        QCOMPARE(even.background, QColor(244, 244, 236));
        QCOMPARE(selected.background, QColor(207, 207, 158));
        QVERIFY(selected.bold);
        if (packet == -1)
            QCOMPARE(r.statements.first(), QStringLiteral("SELECT * FROM (select rowid , id_destino_abate , descricao  from tarvo_pec.destino_abate order by 2)"));
    }

    void aCaptionInsideAnEarlierOneKeepsItsColumn()
    {
        Call call;
        call.sql = QStringLiteral("select descricao \"Descrição Resumida\", sigla \"Descrição\", id_destino_abate \"Código\" from tarvo_pec.destino_abate");
        QStringList captions;
        const Run r = run(call, [&](TF_PesquisaGlobal_qv& d) {
            for (int c = 0; c < d.cxGrid1->columnCount(); ++c)
                captions << d.cxGrid1->columnCaption(c);
        });
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(captions, (QStringList{"Descrição Resumida", "Descrição", "Código"}));
    }

    void packetsOnlyAsNeeded()
    {
        Call call;
        call.sql = QStringLiteral("select id_destino_abate \"Código\", descricao \"Nome\" from tarvo_pec.destino_abate");
        QList<int> fetched;
        const Run r = run(call, [&](TF_PesquisaGlobal_qv& d) {
            fetched << d.cdsPesquisa->recordCount();
            Person::type(QStringLiteral("lote"));
            Person::press(Qt::Key_Return);
            fetched << d.cdsPesquisa->recordCount();
            QTest::mouseClick(d.cxGrid1->header()->viewport(), Qt::LeftButton, Qt::NoModifier, d.cxGrid1->header()->titlePoint(1));
            fetched << d.cdsPesquisa->recordCount();
            Person::press(Qt::Key_End, Qt::ControlModifier);
            QTRY_COMPARE(d.cdsPesquisa->recordCount(), 100);
            QVERIFY(!d.cdsPesquisa->allFetched());
        });
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(fetched, (QList<int>{50, 50, 50}));
    }

    // A search in packets over rows without end: the first packet shows, the next one comes when
    // the grid goes past it, and the dialog closes at once; the server is read no further.
    void aSearchInPacketsReadsTheServerAsTheGridAsks()
    {
        m_fixture->db().exec(QStringLiteral(R"SQL(
ALTER TABLE "tarvo_pec.destino_abate" RENAME TO "destino_abate_dados";
CREATE VIEW "tarvo_pec.destino_abate" AS
  WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)
  SELECT n AS id_destino_abate, 'LOTE ' || n AS descricao, 'LT' AS sigla FROM r;
)SQL"));
        const auto plain = qScopeGuard([this] {
            m_fixture->db().exec(QStringLiteral(R"SQL(
DROP VIEW "tarvo_pec.destino_abate";
ALTER TABLE "destino_abate_dados" RENAME TO "tarvo_pec.destino_abate";
)SQL"));
        });
        Call call;
        QList<int> fetched;
        bool all = true;
        bool stoppedByTheNet = false;
        const Run r = run(call, [&](TF_PesquisaGlobal_qv& d) {
            // A safety net, no measure: a search that reads on for good is stopped long after,
            // so that the test fails instead of waiting.
            QTimer net;
            net.setSingleShot(true);
            connect(&net, &QTimer::timeout, &d, [&] {
                stoppedByTheNet = d.isSearching();
                d.cancelSearch();
            });
            net.start(60000);
            Person::type(QStringLiteral("lote"));
            Person::press(Qt::Key_Return);
            net.stop();
            fetched << d.cdsPesquisa->recordCount();
            Person::click(d.cxGrid1->view()->viewport());
            Person::press(Qt::Key_End, Qt::ControlModifier);
            QTRY_COMPARE(d.cdsPesquisa->recordCount(), 100);
            fetched << d.cdsPesquisa->recordCount();
            all = d.cdsPesquisa->allFetched();
            Person::press(Qt::Key_Escape);
        });
        QVERIFY2(!stoppedByTheNet, "the search read on past its first packet");
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(fetched, (QList<int>{50, 100}));
        QVERIFY(!all);
        QVERIFY(!r.open);
    }

    void aQueryTheServerRefuses()
    {
        Call call;
        call.sql = QStringLiteral("select nada \"Nada\" from tarvo_pec.destino_abate");
        for (int packet : {50, -1}) {
            call.packet = packet;
            const Run r = run(call, [](TF_PesquisaGlobal_qv&) {});
            QVERIFY(!r.shown);
            QCOMPARE(r.errors, QStringList{"ORA-00904: \"NADA\": invalid identifier"});
        }
    }

    // A search the server refuses (a caption that names no result column), then a lost
    // connection: the server's message in the error box, the normal cursor back, and the
    // dialog still searching once the cause is gone.
    void searchFailuresLeaveTheDialogUsable()
    {
        Call call;
        call.sql = QStringLiteral("select \"Nome\" from (select descricao \"Nome\", sigla \"Sigla\" from tarvo_pec.destino_abate)");
        QStringList errors;
        int rows = -1;
        const Run r = run(call, [&](TF_PesquisaGlobal_qv& d) {
            QCOMPARE(d.cxGrid1->columnCount(), 1);
            QCOMPARE(d.cxGrid1->columnCaption(0), QStringLiteral("Nome"));
            d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(QStringLiteral("Sigla")));
            Person::type(QStringLiteral("hk"));
            Person::press(Qt::Key_Return);
            QVERIFY(!QApplication::overrideCursor());
            QVERIFY(d.isVisible());
            QCOMPARE(d.cxGrid1->rowCount(), 0);

            m_session->setParam(Connection::DatabaseParam, m_fixture->path() + QStringLiteral(".gone"));
            d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(QStringLiteral("Nome")));
            Person::click(d.Word_Search);
            Person::press(QKeySequence(QKeySequence::SelectAll));
            Person::type(QStringLiteral("hong"));
            Person::press(Qt::Key_F3);
            QVERIFY(!QApplication::overrideCursor());
            m_session->setParam(Connection::DatabaseParam, m_fixture->path());
            Person::click(d.B_Localiza);
            rows = d.cxGrid1->rowCount();
        });
        errors = r.errors;
        QCOMPARE(errors, (QStringList{"ORA-00904: \"Sigla\": invalid identifier",
                                      "ORA-12154: TNS:could not resolve the connect identifier specified"}));
        QCOMPARE(rows, 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    void restoringOrReactivatingKeepsTheFocus()
    {
        Call call;
        QString before, after;
        run(call, [&](TF_PesquisaGlobal_qv& d) {
            QCOMPARE(QApplication::focusWidget(), d.Word_Search);
            Person::type(QStringLiteral("hong"));
            Person::press(Qt::Key_Return);
            before = QApplication::focusWidget()->objectName();
            Person::minimiseAndRestore(&d);
            Person::switchAwayAndBack(&d);
            after = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QCOMPARE(d.Word_Search->selectedText(), QString());
        });
        QCOMPARE(before, QStringLiteral("cxGrid1DBTableView1"));
        QCOMPARE(after, before);
    }

    // An open drop-down list takes Enter and Esc: Enter picks the entry, Esc closes the list;
    // neither confirms nor cancels the dialog. Closed, the lists leave Esc to the dialog.
    void anOpenListTakesEnterAndEsc()
    {
        Call call;
        SearchScript::ListKeys seen;
        const Run r = run(call, [&](TF_PesquisaGlobal_qv& d) { seen = SearchScript::pressKeysInOpenLists(d); });
        QCOMPARE(seen.picked, QStringLiteral("<"));
        QVERIFY(seen.openAfterList);
        QVERIFY(seen.backInDialog);
        QVERIFY(!r.open);
        QCOMPARE(SubstituteFixture::render(r.result), QStringLiteral("~"));
    }

    // Columns as wide as what they show, so that a long description is read whole.
    void columnsFitTheirContent()
    {
        const QString long_ = QStringLiteral("CONTRAFILÉ COM OSSO RESFRIADO PARA EXPORTAÇÃO");
        Call call;
        call.sql = QStringLiteral("select id_destino_abate \"Código\", '%1' \"Descrição\" from tarvo_pec.destino_abate where id_destino_abate < 10")
                       .arg(long_);
        for (int packet : {50, -1}) {
            call.packet = packet;
            int width = 0, needed = 0, room = 0;
            run(call, [&](TF_PesquisaGlobal_qv& d) {
                QTableView* v = d.cxGrid1DBTableView1;
                width = v->horizontalHeader()->sectionSize(1);
                needed = v->fontMetrics().horizontalAdvance(long_);
                room = v->viewport()->width();
            });
            QVERIFY2(width >= needed || width >= room, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
            QVERIFY(width <= std::max(room, 100));
        }
    }

    void typingEnablesTheButton()
    {
        Call call;
        call.packet = -1;
        QList<bool> enabled;
        run(call, [&](TF_PesquisaGlobal_qv& d) {
            enabled << d.B_Localiza->isEnabled();
            Person::press(Qt::Key_A);
            enabled << d.B_Localiza->isEnabled();
            Person::press(Qt::Key_Backspace);
            enabled << d.B_Localiza->isEnabled();
        });
        QCOMPARE(enabled, (QList<bool>{false, true, false}));
    }
};

QTEST_MAIN(SearchDialogTest)
#include "tst_search_dialog.moc"
