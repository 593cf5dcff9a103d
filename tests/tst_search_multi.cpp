// The module-wide multi-select search dialog driven as a person uses it: keys to the focused
// control, clicks on the real grid, check boxes and buttons. The statements the substitute
// server receives measure each search; the lists returned measure the choice. The dialog is the
// module's own instance, reused from call to call.

#include "DataGrid.h"
#include "DataGridHeader.h"
#include "DeploymentSettings.h"
#include "HostForm.h"
#include "LoadedModule.h"
#include "Person.h"
#include "PreEmbarqueModule.h"
#include "Query.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SearchFixture.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SearchScript.h"
#include "TF_PesquisaGlobal7.h"
#include "TF_PesquisaGlobal7Report.h"
#include "TGlobal_Library.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

const QString Plain = QStringLiteral("select id_destino_abate, descricao, sigla from tarvo_pec.destino_abate order by 1");
// CHILE (2) and D'AVILA (4) are inactive.
const QString Flagged = QStringLiteral(
    "select id_destino_abate, descricao, sigla, decode(id_destino_abate, 2, 0, 4, 0, 1) ativo from tarvo_pec.destino_abate order by 1");
const QString Multi = QStringLiteral("select 0 sel, id_destino_abate, descricao from tarvo_pec.destino_abate order by 2");

QString base(const QString& sql)
{
    return QStringLiteral("SELECT T.*  FROM (\n") + sql + QStringLiteral("\n) T \n/* Clausula WHERE */\n/* Clausula ORDER BY */");
}

// The statement of a search: the WHERE line and, with a situation row, the situation line.
QString searched(const QString& sql, const QString& where, const QString& situation = QString())
{
    QString text = QStringLiteral("SELECT T.*  FROM (\n") + sql + QStringLiteral("\n) T \n/* Clausula WHERE */\n") + where
        + QStringLiteral("\n/* Clausula ORDER BY */");
    if (!situation.isNull())
        text += QLatin1Char('\n') + situation;
    return text;
}

const QString AllDescriptions = QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%%' ");

// A list as [a,b]; an empty text as ''; null as ~.
QString render(const std::optional<QStringList>& result)
{
    if (!result)
        return QStringLiteral("~");
    QStringList items;
    for (const QString& item : *result)
        items << (item.isEmpty() ? QStringLiteral("''") : item);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

class MultiSearchTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SearchFixture> m_fixture;
    std::unique_ptr<LoadedModule> m_module;
    std::unique_ptr<HostForm> m_host;
    // The statements of the call under way, as the server receives them.
    const QStringList* m_trace = nullptr;

    struct Call
    {
        QString sql = Plain;
        bool multi = false;
        QString flag;
        QVariant defaultField = 2;
        QVariant defaultOperator = 3;
        int resultField = 0;
    };

    struct Run : SearchScript::Seen
    {
        std::optional<QStringList> result;
        QStringList statements;
        QStringList errors;
        QStringList messages;
    };

    static TF_PesquisaGlobal7Report& dialog() { return *F_PesquisaGlobal7Report; }

    // Fills the parameters as a calling form does, opens the module's dialog and runs the
    // scenario while it is shown and active; whatever the scenario leaves open is cancelled.
    Run run(const Call& call, const std::function<void(TF_PesquisaGlobal7Report&)>& scenario)
    {
        Run r;
        ScopedInteraction interaction;
        interaction.onModal = [&](QDialog* d) { return SearchScript::showModal(d, dialog(), r, [&] { scenario(dialog()); }); };
        TF_PesquisaGlobal7Report& d = dialog();
        d.parametrosPesquisa.Sql = call.sql;
        d.parametrosPesquisa.utilizaMultiplasSelecao = call.multi;
        d.parametrosPesquisa.nomeCampoAtivo = call.flag;
        d.parametrosPesquisa.DefaultField = call.defaultField;
        d.parametrosPesquisa.DefaultOperator = call.defaultOperator;
        d.ResultField = call.resultField;
        {
            SearchScript::Trace trace;
            m_trace = &trace.statements;
            r.result = d.Open();
            r.statements = trace.statements;
            m_trace = nullptr;
        }
        m_host->takeActivationBack();
        r.errors = interaction.texts(ScopedInteraction::Box::Error);
        r.messages = interaction.texts(ScopedInteraction::Box::Information);
        return r;
    }

    static QPoint checkBoxAt(TF_PesquisaGlobal7Report& d, int row)
    {
        QTableView* v = d.cxGrid1DBTableView1;
        QStyleOptionViewItem option;
        option.initFrom(v);
        option.rect = v->visualRect(d.cxGrid1->gridModel()->index(row, 0));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        return v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, v).center();
    }

    // One step of a person's use, as the tables write it; "tick:N" clicks row N's check box.
    static void perform(TF_PesquisaGlobal7Report& d, const QString& step)
    {
        if (step.startsWith(QLatin1String("tick:")))
            QTest::mouseClick(d.cxGrid1DBTableView1->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxAt(d, step.mid(5).toInt()));
        else
            SearchScript::perform(d, step);
    }

    // The grid's shown columns, left to right, by their titles; the check-box column as "[x]".
    static QStringList shownColumns(TF_PesquisaGlobal7Report& d)
    {
        QStringList titles;
        QHeaderView* h = d.cxGrid1DBTableView1->horizontalHeader();
        for (int visual = 0; visual < h->count(); ++visual) {
            const int c = h->logicalIndex(visual);
            if (d.cxGrid1DBTableView1->isColumnHidden(c))
                continue;
            titles << (d.cxGrid1->gridModel()->isCheckColumn(c) ? QStringLiteral("[x]") + d.cxGrid1->columnCaption(c)
                                                                 : d.cxGrid1->columnCaption(c));
        }
        return titles;
    }

    static QStringList entries(const QComboBox* box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SearchFixture>();
        // This dialog's lists are read over the six destinations that have a sigla.
        m_fixture->db().exec(QStringLiteral("DELETE FROM \"tarvo_pec.destino_abate\" WHERE sigla IS NULL"));
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_fixture->settingsFile()));
        m_module = std::make_unique<LoadedModule>(m_fixture->connectText());
        m_host = std::make_unique<HostForm>();
        QVERIFY(m_host->isActiveWindow());
        QVERIFY(F_PesquisaGlobal7Report);
    }

    void cleanupTestCase()
    {
        m_host.reset();
        m_module.reset();
    }

    void init()
    {
        // Every test starts as a fresh user would: no search text, upper case, the situation
        // boxes as designed (set quietly: no call is under way).
        dialog().Word_Search->clear();
        dialog().RadioMaiuscula->setChecked(true);
        const QSignalBlocker ativos(dialog().chkAtivos);
        const QSignalBlocker inativos(dialog().chkInativos);
        dialog().chkAtivos->setChecked(true);
        dialog().chkInativos->setChecked(false);
    }

    void searches_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("defaultOperator");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("statements"); // after the ones the showing sends
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("result");

        const QString grid = QStringLiteral("cxGrid1DBTableView1");
        const QString box = QStringLiteral("Word_Search");
        const QString hong = QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%HONG%' ");
        const QString c = QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%C%' ");

        QTest::newRow("a search of the user's finding one row confirms it")
            << Plain << false << 3 << QStringList{"type:hong", "key:Return"} << QStringList{base(Plain), searched(Plain, hong)} << false
            << 0 << QString() << "[3]";
        QTest::newRow("several rows: the first is current, the focus stays in the box")
            << Plain << false << 3 << QStringList{"type:c", "key:Return"} << QStringList{base(Plain), searched(Plain, c)} << true << 4
            << box << "~";
        QTest::newRow("no row: the focus goes to the grid")
            << Plain << false << 3 << QStringList{"type:nada", "key:Return"}
            << QStringList{base(Plain), searched(Plain, "WHERE Upper(\"DESCRICAO\") LIKE '%NADA%' ")} << true << 0 << grid << "~";
        QTest::newRow("the Localizar button, lower case")
            << Plain << false << 1 << QStringList{"click:RadioMinuscula", "click:Word_Search", "type:Xa", "click:B_Localiza"}
            << QStringList{base(Plain), searched(Plain, "WHERE Lower(\"DESCRICAO\") LIKE 'xa%' ")} << false << 0 << QString() << "[6]";
        QTest::newRow("F3 with an empty box and = finds nothing")
            << Plain << false << 4 << QStringList{"key:F3"} << QStringList{base(Plain), searched(Plain, "WHERE Upper(\"DESCRICAO\") = '' ")}
            << true << 0 << box << "~";
        QTest::newRow("a field picked by the user")
            << Plain << false << 3 << QStringList{"column:SIGLA", "click:Word_Search", "type:k", "key:Return"}
            << QStringList{base(Plain), searched(Plain, "WHERE Upper(\"SIGLA\") LIKE '%K%' ")} << false << 0 << QString() << "[3]";
        QTest::newRow("Esc cancels") << Plain << false << 3 << QStringList{"key:Escape"} << QStringList() << false << 0 << QString() << "~";
        QTest::newRow("single: Enter in the grid confirms the current row")
            << Plain << false << 3 << QStringList{"row:2", "key:Return"} << QStringList() << false << 0 << QString() << "[3]";
        QTest::newRow("single: OK on an empty result gives one empty text")
            << Plain << false << 3 << QStringList{"type:nada", "key:Return", "key:Return"}
            << QStringList{base(Plain), searched(Plain, "WHERE Upper(\"DESCRICAO\") LIKE '%NADA%' ")} << false << 0 << QString() << "['']";
        QTest::newRow("single: a double click confirms the row")
            << Plain << false << 3 << QStringList{"dclick:3"} << QStringList() << false << 0 << QString() << "[4]";
        QTest::newRow("multi: OK with none ticked gives an empty list")
            << Multi << true << 3 << QStringList{"click:B_OK"} << QStringList() << false << 0 << QString() << "[]";
        QTest::newRow("multi: the ticked rows, in result order")
            << Multi << true << 3 << QStringList{"tick:4", "tick:1", "tick:2", "tick:2", "click:B_OK"} << QStringList() << false << 0
            << QString() << "[2,5]";
        QTest::newRow("multi: Space ticks the current row")
            << Multi << true << 3 << QStringList{"row:3", "key:Left", "key:Space", "click:B_OK"} << QStringList() << false << 0 << QString() << "[4]";
        QTest::newRow("multi: select all")
            << Multi << true << 3 << QStringList{"click:b_SelecionarTodos", "click:B_OK"} << QStringList() << false << 0 << QString()
            << "[1,2,3,4,5,6]";
        QTest::newRow("multi: select all, then clear")
            << Multi << true << 3 << QStringList{"click:b_SelecionarTodos", "click:b_DesmarcarTodos", "click:B_OK"} << QStringList()
            << false << 0 << QString() << "[]";
        QTest::newRow("multi: invert")
            << Multi << true << 3 << QStringList{"tick:0", "tick:5", "click:b_InverterSelecao", "click:B_OK"} << QStringList() << false
            << 0 << QString() << "[2,3,4,5]";
        QTest::newRow("multi: invert in the order the grid sorts, all rows")
            << Multi << true << 3 << QStringList{"title:2", "tick:0", "click:b_InverterSelecao", "click:B_OK"} << QStringList() << false
            << 0 << QString() << "[1,2,3,4,6]";
        QTest::newRow("multi: a double click ticks that row too")
            << Multi << true << 3 << QStringList{"tick:0", "dclick:2"} << QStringList() << false << 0 << QString() << "[1,3]";
        QTest::newRow("multi: the selection commands on an empty result do nothing")
            << Multi << true << 3 << QStringList{"type:nada", "key:Return", "click:b_SelecionarTodos", "click:b_InverterSelecao"}
            << QStringList{base(Multi), searched(Multi, "WHERE Upper(\"DESCRICAO\") LIKE '%NADA%' ")} << true << 0 << grid << "~";
        QTest::newRow("multi: a search finding one row confirms it, unticked")
            << Multi << true << 3 << QStringList{"type:hong", "key:Return"} << QStringList{base(Multi), searched(Multi, hong)} << false
            << 0 << QString() << "[3]";
    }

    void searches()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multi);
        QFETCH(int, defaultOperator);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, statements);
        QFETCH(bool, open);
        QFETCH(int, rows);
        QFETCH(QString, focus);
        QFETCH(QString, result);
        Call call;
        call.sql = sql;
        call.multi = multi;
        call.defaultOperator = defaultOperator;
        int shownStatements = 0;
        const Run r = run(call, [&](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(QApplication::focusWidget(), d.Word_Search);
            shownStatements = m_trace->size();
            for (const QString& step : steps)
                perform(d, step);
        });
        QVERIFY(r.shown);
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(r.statements.mid(shownStatements), statements);
        QCOMPARE(r.open, open);
        if (open) {
            QCOMPARE(r.rows, rows);
            QCOMPARE(r.focus, focus);
        }
        QCOMPARE(render(r.result), result);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!dialog().cdsMain->isActive());
    }

    // The showing runs the statement, then the first search, which never confirms: here it
    // finds one row and the dialog stays open with that row current.
    void theFirstSearchNeverConfirms()
    {
        Call call;
        call.sql = QStringLiteral("select id_destino_abate, descricao from tarvo_pec.destino_abate where id_destino_abate = 3");
        int current = -1;
        const Run r = run(call, [&](TF_PesquisaGlobal7Report& d) { current = d.cxGrid1->currentRow(); });
        QVERIFY(r.open);
        QCOMPARE(r.rows, 1);
        QCOMPARE(current, 0);
        QCOMPARE(r.statements, (QStringList{base(call.sql), base(call.sql), searched(call.sql, AllDescriptions)}));
        QCOMPARE(render(r.result), QStringLiteral("~"));
    }

    void situations_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("statements"); // after the ones the showing sends
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("messages");

        const QString chile = QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%CHILE%' ");
        QTest::newRow("both: an empty situation line")
            << QStringList{"click:chkInativos"} << QStringList{base(Flagged), searched(Flagged, AllDescriptions, "")} << 6 << QStringList();
        QTest::newRow("only the inactive ones")
            << QStringList{"click:chkInativos", "click:chkAtivos"}
            << QStringList{base(Flagged), searched(Flagged, AllDescriptions, ""), base(Flagged),
                           searched(Flagged, AllDescriptions, " AND ATIVO = 0 ")}
            << 2 << QStringList();
        QTest::newRow("a box's search never confirms, even with one row")
            << QStringList{"type:chile", "click:chkInativos"} << QStringList{base(Flagged), searched(Flagged, chile, "")} << 1
            << QStringList();
        QTest::newRow("unticking the last box: the message, the list kept")
            << QStringList{"click:chkAtivos"} << QStringList() << 4
            << QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"};
        QTest::newRow("a search of the user's with no box ticked: the message")
            << QStringList{"click:chkAtivos", "click:Word_Search", "key:F3"} << QStringList() << 4
            << QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !", "Informe uma das situações, \"Ativo\" ou \"Inativo\" !"};
        QTest::newRow("after a box's search the user's search confirms again")
            << QStringList{"click:chkInativos", "click:Word_Search", "type:chile", "key:Return"}
            << QStringList{base(Flagged), searched(Flagged, AllDescriptions, ""), base(Flagged), searched(Flagged, chile, "")} << -1
            << QStringList();
    }

    void situations()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, statements);
        QFETCH(int, rows);
        QFETCH(QStringList, messages);
        Call call;
        call.sql = Flagged;
        int shownStatements = 0;
        const Run r = run(call, [&](TF_PesquisaGlobal7Report& d) {
            QVERIFY(d.pnlAtivo->isVisible());
            QVERIFY(d.chkAtivos->isChecked());
            QVERIFY(!d.chkInativos->isChecked());
            QCOMPARE(d.cxGrid1->rowCount(), 4);
            shownStatements = m_trace->size();
            for (const QString& step : steps)
                perform(d, step);
        });
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(r.statements.mid(0, 3), (QStringList{base(Flagged), base(Flagged), searched(Flagged, AllDescriptions, " AND ATIVO = 1 ")}));
        QCOMPARE(r.statements.mid(shownStatements), statements);
        QCOMPARE(r.messages, messages);
        if (rows < 0) {
            QVERIFY(!r.open);
            QCOMPARE(render(r.result), QStringLiteral("[2]"));
        } else {
            QVERIFY(r.open);
            QCOMPARE(r.rows, rows);
        }
    }

    void columns_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("situation");
        QTest::addColumn<bool>("content");

        QString ten;
        QStringList tenColumns;
        for (int i = 1; i <= 10; ++i) {
            ten += QStringLiteral(", %1 c%1").arg(i);
            tenColumns << QStringLiteral("C%1").arg(i);
        }
        ten = ten.mid(2);
        const QString dual = QStringLiteral(" from dual");
        QTest::newRow("single, three columns stretched")
            << Plain << false << QString() << QStringList{"ID_DESTINO_ABATE", "DESCRICAO", "SIGLA"}
            << QStringList{"ID_DESTINO_ABATE", "DESCRICAO", "SIGLA"} << false << false;
        QTest::newRow("single, the flag hidden and not offered")
            << Flagged << false << QString() << QStringList{"ID_DESTINO_ABATE", "DESCRICAO", "SIGLA"}
            << QStringList{"ID_DESTINO_ABATE", "DESCRICAO", "SIGLA"} << true << false;
        QTest::newRow("multi, the check box without a title, SEL not offered")
            << Multi << true << QString() << QStringList{"[x]", "ID_DESTINO_ABATE", "DESCRICAO"} << QStringList{"ID_DESTINO_ABATE", "DESCRICAO"}
            << false << false;
        QTest::newRow("multi with a flag, four columns sized by content")
            << "select 1 Sel, id_destino_abate, descricao, sigla, 1 ativo from tarvo_pec.destino_abate" << true << QString()
            << QStringList{"[x]", "ID_DESTINO_ABATE", "DESCRICAO", "SIGLA"} << QStringList{"ID_DESTINO_ABATE", "DESCRICAO", "SIGLA"} << true
            << true;
        QTest::newRow("a flag named in lower case stays a column")
            << Flagged << false << "ativo" << QStringList{"ID_DESTINO_ABATE", "DESCRICAO", "SIGLA", "ATIVO"}
            << QStringList{"ID_DESTINO_ABATE", "DESCRICAO", "SIGLA", "ATIVO"} << true << true;
        QTest::newRow("a flag that is not last: it shows, the last column does not")
            << "select id_destino_abate, decode(id_destino_abate, 2, 0, 1) ativo, descricao, sigla from tarvo_pec.destino_abate" << false
            << QString() << QStringList{"ID_DESTINO_ABATE", "ATIVO", "DESCRICAO"} << QStringList{"ID_DESTINO_ABATE", "DESCRICAO", "SIGLA"}
            << true << false;
        QTest::newRow("single, ten data columns: the last is not shown")
            << "select " + ten + dual << false << QString() << QStringList(tenColumns.mid(0, 9)) << tenColumns << false << true;
        QTest::newRow("multi, SEL and ten data columns: the last is not shown")
            << "select 0 sel, " + ten + dual << true << QString() << QStringList{"[x]"} + QStringList(tenColumns.mid(0, 9)) << tenColumns << false
            << true;
    }

    void columns()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multi);
        QFETCH(QString, flag);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, fields);
        QFETCH(bool, situation);
        QFETCH(bool, content);
        Call call;
        call.sql = sql;
        call.multi = multi;
        call.flag = flag;
        QStringList shown, offered;
        bool situationRow = false, selectionBar = false;
        DataGrid::ColumnSizing sizing = DataGrid::ColumnSizing::Default;
        int checkWidth = 0;
        const Run r = run(call, [&](TF_PesquisaGlobal7Report& d) {
            shown = shownColumns(d);
            offered = entries(d.ComboBox1);
            situationRow = d.pnlAtivo->isVisible();
            selectionBar = d.pnlMultiplasSelecao->isVisible();
            sizing = d.cxGrid1->columnSizing();
            checkWidth = d.cxGrid1DBTableView1->horizontalHeader()->sectionSize(0);
        });
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(shown, columns);
        QCOMPARE(offered, fields);
        QCOMPARE(situationRow, situation);
        QCOMPARE(selectionBar, multi);
        QCOMPARE(sizing, content ? DataGrid::ColumnSizing::Content : DataGrid::ColumnSizing::Stretch);
        if (multi)
            QCOMPARE(checkWidth, 41);
        if (!flag.isEmpty())
            QVERIFY2(r.statements.last().endsWith(QStringLiteral("\n AND ") + flag + QStringLiteral(" = 1 ")), qPrintable(r.statements.last()));
    }

    // More fields than the grid has columns, a statement the server refuses, a lost connection:
    // null without a message and without showing, the parameters reset, the next call works.
    void failuresInsideOpen_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<bool>("lost");
        QString eleven;
        for (int i = 1; i <= 11; ++i)
            eleven += QStringLiteral(", %1 c%1").arg(i);
        QTest::newRow("single, eleven fields") << "select " + eleven.mid(2) + " from dual" << false << false;
        QTest::newRow("multi, SEL and eleven fields") << "select 0 sel" + eleven + " from dual" << true << false;
        QTest::newRow("refused by the server") << "select nada from tarvo_pec.destino_abate" << false << false;
        QTest::newRow("connection lost") << Plain << true << true;
    }

    void failuresInsideOpen()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multi);
        QFETCH(bool, lost);
        Call call;
        call.sql = sql;
        call.multi = multi;
        call.flag = QStringLiteral("ATIVO");
        call.defaultField = 1;
        Connection* connection = Global_Library->DBXConnection;
        if (lost)
            connection->setParam(Connection::DatabaseParam, m_fixture->path() + QStringLiteral(".gone"));
        Run r = run(call, [](TF_PesquisaGlobal7Report&) {});
        connection->setParam(Connection::DatabaseParam, m_fixture->path());
        QVERIFY(!r.shown);
        QVERIFY(!r.result);
        QCOMPARE(r.errors, QStringList());
        const TParametrosPesquisa& p = dialog().parametrosPesquisa;
        QCOMPARE(p.Sql, QString());
        QCOMPARE(p.nomeCampoAtivo, QString());
        QCOMPARE(p.DefaultField, QVariant(2));
        QVERIFY(!p.utilizaMultiplasSelecao);

        r = run(Call(), [](TF_PesquisaGlobal7Report& d) { perform(d, QStringLiteral("dclick:0")); });
        QCOMPARE(render(r.result), QStringLiteral("[1]"));
    }

    // Without SEL a multi-select choice of several rows cannot be read: what was read so far,
    // which is nothing, and the parameters reset.
    void multiSelectWithoutSel()
    {
        Call call;
        call.multi = true;
        const Run r = run(call, [](TF_PesquisaGlobal7Report& d) { perform(d, QStringLiteral("click:B_OK")); });
        QCOMPARE(render(r.result), QStringLiteral("[]"));
        QCOMPARE(dialog().parametrosPesquisa.Sql, QString());
    }

    // A search the server refuses while the dialog is shown (no field selected, no operator
    // selected): its message in the error box, an empty list, the normal cursor, and the dialog
    // still searching once the user picks what was missing.
    void searchFailuresLeaveTheDialogUsable_data()
    {
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<int>("defaultOperator");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("pick");
        QTest::newRow("no field") << 9 << 3 << "ORA-00904: \"\": invalid identifier" << "column:DESCRICAO";
        QTest::newRow("no operator") << 2 << 0 << "ORA-00933" << "operator:0";
    }

    void searchFailuresLeaveTheDialogUsable()
    {
        QFETCH(int, defaultField);
        QFETCH(int, defaultOperator);
        QFETCH(QString, error);
        QFETCH(QString, pick);
        Call call;
        call.defaultField = defaultField;
        call.defaultOperator = defaultOperator;
        const Run r = run(call, [&](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(d.cxGrid1->rowCount(), 0);
            QVERIFY(!QApplication::overrideCursor());
            if (pick.startsWith(QLatin1String("operator:")))
                d.ComboBox2->setCurrentIndex(pick.section(QLatin1Char(':'), 1).toInt());
            else
                perform(d, pick);
            perform(d, QStringLiteral("click:Word_Search"));
            perform(d, QStringLiteral("type:hong"));
            perform(d, QStringLiteral("key:Return"));
        });
        QCOMPARE(r.errors.size(), 1);
        QVERIFY2(r.errors[0].startsWith(error), qPrintable(r.errors[0]));
        QCOMPARE(render(r.result), QStringLiteral("[3]"));
    }

    // Without a flag named by the caller, the situation row comes with a result column ATIVO,
    // never with a word that only holds those letters: such a statement is searched as it is.
    void activeFlag_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("situationLine"); // null: no situation row
        QTest::addColumn<int>("rows");
        const QString from = QStringLiteral(" from tarvo_pec.destino_abate");
        QTest::newRow("ATIVO as a column") << Flagged << QString() << " AND ATIVO = 1 " << 4;
        QTest::newRow("ATIVO as a column in lower case") << "select id_destino_abate, descricao, 1 ativo" + from << QString()
                                                         << " AND ATIVO = 1 " << 6;
        QTest::newRow("INATIVO, a column holding the letters") << "select id_destino_abate, descricao, sigla inativo" + from << QString()
                                                               << QString() << 6;
        QTest::newRow("ADMINISTRATIVO in a literal")
            << "select id_destino_abate, descricao, 'ADMINISTRATIVO' setor" + from << QString() << QString() << 6;
        QTest::newRow("ATIVO in a literal") << "select id_destino_abate, descricao" + from + " where descricao <> 'ATIVO'" << QString()
                                            << QString() << 6;
        QTest::newRow("ATIVO in a condition, not a column")
            << "select id_destino_abate, descricao from (select d.*, 1 ativo" + from + " d) where ativo = 1" << QString() << QString() << 6;
        QTest::newRow("a flag the caller names")
            << "select id_destino_abate, descricao, decode(id_destino_abate, 2, 0, 1) situacao" + from << "SITUACAO"
            << " AND SITUACAO = 1 " << 5;
        QTest::newRow("a flag the caller names beside a column ATIVO")
            << "select id_destino_abate, descricao, 1 ativo, decode(id_destino_abate, 2, 0, 1) situacao" + from << "SITUACAO"
            << " AND SITUACAO = 1 " << 5;
    }

    void activeFlag()
    {
        QFETCH(QString, sql);
        QFETCH(QString, flag);
        QFETCH(QString, situationLine);
        QFETCH(int, rows);
        Call call;
        call.sql = sql;
        call.flag = flag;
        bool situation = false;
        const Run r = run(call, [&](TF_PesquisaGlobal7Report& d) { situation = d.pnlAtivo->isVisible(); });
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(situation, !situationLine.isNull());
        QCOMPARE(r.rows, rows);
        const QString where = QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%%' ");
        QCOMPARE(r.statements.last(), searched(sql, where, situationLine));
    }

    // An open drop-down list takes Enter and Esc: Enter picks the entry, Esc closes the list;
    // neither confirms nor cancels the dialog. Closed, the lists leave Esc to the dialog.
    void anOpenListTakesEnterAndEsc()
    {
        SearchScript::ListKeys seen;
        const Run r = run(Call(), [&](TF_PesquisaGlobal7Report& d) { seen = SearchScript::pressKeysInOpenLists(d); });
        QCOMPARE(seen.picked, QStringLiteral("<"));
        QVERIFY(seen.openAfterList);
        QVERIFY(seen.backInDialog);
        QVERIFY(!r.open);
        QCOMPARE(render(r.result), QStringLiteral("~"));
    }

    // The current row white on dark blue; with a flag in use, inactive rows in red.
    void rowColours()
    {
        Call call;
        call.sql = Flagged;
        QList<GridCellStyle> styles;
        run(call, [&](TF_PesquisaGlobal7Report& d) {
            perform(d, QStringLiteral("click:chkInativos"));
            d.cxGrid1->setCurrentRow(2);
            for (int row : {0, 1, 2})
                styles << d.cxGrid1->cellStyle(row, 1);
        });
        QCOMPARE(styles[0].text, QColor(Qt::black));
        QCOMPARE(styles[1].text, QColor(Qt::red));
        QCOMPARE(styles[2].text, QColor(Qt::white));
        QCOMPARE(styles[2].background, QColor(10, 36, 106));

        call.sql = Plain;
        GridCellStyle plain;
        run(call, [&](TF_PesquisaGlobal7Report& d) { plain = d.cxGrid1->cellStyle(1, 1); });
        QCOMPARE(plain.text, QColor(Qt::black));
    }

    // The dialog is reused: the search text and the case option as the user left them, the text
    // selected; the situation boxes as designed; the caller's ResultField kept; the parameters
    // reset after every call, so that a call with more columns shows them all.
    void reuse()
    {
        Call call;
        call.sql = Flagged;
        call.resultField = 1;
        Run r = run(call, [](TF_PesquisaGlobal7Report& d) {
            perform(d, QStringLiteral("click:RadioIdentico"));
            perform(d, QStringLiteral("click:chkInativos"));
            perform(d, QStringLiteral("click:chkAtivos"));
            perform(d, QStringLiteral("click:Word_Search"));
            perform(d, QStringLiteral("type:Chile"));
            perform(d, QStringLiteral("key:Return"));
        });
        QCOMPARE(render(r.result), QStringLiteral("[Chile]"));
        QCOMPARE(dialog().ResultField, 1);
        QCOMPARE(dialog().parametrosPesquisa.Sql, QString());

        call.sql = QStringLiteral("select 0 sel, sigla, descricao, id_destino_abate from tarvo_pec.destino_abate order by 4");
        call.multi = true;
        call.defaultField = 1;
        QString selected;
        QStringList shown;
        r = run(call, [&](TF_PesquisaGlobal7Report& d) {
            selected = d.Word_Search->selectedText();
            QVERIFY(d.RadioIdentico->isChecked());
            QVERIFY(d.chkAtivos->isChecked());
            QVERIFY(!d.chkInativos->isChecked());
            QVERIFY(d.pnlAtivo->isHidden());
            shown = shownColumns(d);
            perform(d, QStringLiteral("click:B_Cancela"));
        });
        QCOMPARE(selected, QStringLiteral("Chile"));
        QCOMPARE(shown, (QStringList{"[x]", "SIGLA", "DESCRICAO", "ID_DESTINO_ABATE"}));
        QCOMPARE(r.statements.last(), searched(call.sql, "WHERE \"SIGLA\" LIKE '%Chile%' "));
        QVERIFY(!r.result);
        QCOMPARE(dialog().parametrosPesquisa.Sql, QString());
        QVERIFY(!dialog().parametrosPesquisa.utilizaMultiplasSelecao);
        dialog().ResultField = 0;
    }

    // Restoring the minimised dialog is no new showing: no search runs again.
    void restoringDoesNotSearchAgain()
    {
        Call call;
        int before = -1, after = -1;
        run(call, [&](TF_PesquisaGlobal7Report& d) {
            before = m_trace->size();
            Person::minimiseAndRestore(&d);
            after = m_trace->size();
        });
        QCOMPARE(after, before);
    }

    void components()
    {
        TF_PesquisaGlobal7Report& d = dialog();
        QCOMPARE(d.objectName(), QStringLiteral("F_PesquisaGlobal7Report"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
        QCOMPARE(d.size(), QSize(526, 380));
        QCOMPARE(d.B_OK->text(), QStringLiteral("&OK"));
        QCOMPARE(d.B_Cancela->text(), QStringLiteral("&Cancela"));
        QCOMPARE(d.B_Localiza->text(), QStringLiteral("&Localizar"));
        QCOMPARE(d.B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
        QCOMPARE(d.chkAtivos->text(), QStringLiteral("Ativos"));
        QCOMPARE(d.chkInativos->text(), QStringLiteral("Inativos"));
        QCOMPARE(d.b_SelecionarTodos->toolTip(), QStringLiteral("Selecionar Todos"));
        QCOMPARE(d.b_DesmarcarTodos->toolTip(), QStringLiteral("Desmarcar Todos"));
        QCOMPARE(d.b_InverterSelecao->toolTip(), QStringLiteral("Inverter Seleção"));
        QCOMPARE(entries(d.ComboBox2), (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
        QCOMPARE(d.RadioIdentico->text(), QStringLiteral("&Idêntico"));
        QStringList menu;
        for (QAction* a : d.PopupMenu1->actions())
            menu << a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char('/') + a->shortcut().toString();
        QCOMPARE(menu, (QStringList{"Pesquisar1=&Localizar/F3", "N1=/", "OK1=OK/Enter", "Cancela1=Cancela/Esc"}));
        QCOMPARE(d.PopupMenu2->actions(), QList<QAction*>{d.Localizar1});
        QCOMPARE(d.cxGrid1->header()->defaultAlignment(), Qt::AlignCenter);
        QCOMPARE(d.query->connection(), Global_Library->DBXConnection);
        QCOMPARE(d.ResultField, 0);
        for (const char* name : {"Panel1", "DataSource1", "query", "dspMain", "cdsMain", "cxGrid1DBTableView1"})
            QVERIFY2(d.findChild<QObject*>(QLatin1String(name)), name);
    }

    // Load: the session module, then the global search dialog, then this one, both on the
    // session's connection. LibExit: each variable cleared before its object goes, the two
    // dialogs before the session module.
    void loadAndReleaseOrder()
    {
        QStringList order;
        auto watch = [&order](QObject* object, const QString& name, const std::function<bool()>& cleared) {
            QObject::connect(object, &QObject::destroyed, [&order, name, cleared] { order << name + (cleared() ? "" : " (still named)"); });
        };
        watch(F_PesquisaGlobal7, QStringLiteral("F_PesquisaGlobal7"), [] { return F_PesquisaGlobal7 == nullptr; });
        watch(F_PesquisaGlobal7Report, QStringLiteral("F_PesquisaGlobal7Report"), [] { return F_PesquisaGlobal7Report == nullptr; });
        watch(Global_Library, QStringLiteral("Global_Library"), [] { return Global_Library == nullptr; });
        PreEmbarqueModule::release();
        QCOMPARE(order, (QStringList{"F_PesquisaGlobal7", "F_PesquisaGlobal7Report", "Global_Library"}));

        // As the host unloads the library and loads it again.
        PreEmbarqueModule::unload();
        PreEmbarqueModule::load();
        QVERIFY(Global_Library && F_PesquisaGlobal7 && F_PesquisaGlobal7Report);
        QCOMPARE(F_PesquisaGlobal7->query->connection(), Global_Library->DBXConnection);
        QCOMPARE(F_PesquisaGlobal7Report->query->connection(), Global_Library->DBXConnection);
        QVERIFY(!Global_Library->DBXConnection->isConnected());
        PreEmbarqueModule::synchronise(m_fixture->connectText().constData());
        const Run r = run(Call(), [](TF_PesquisaGlobal7Report& d) { perform(d, QStringLiteral("dclick:0")); });
        QCOMPARE(render(r.result), QStringLiteral("[1]"));
    }
};

QTEST_MAIN(MultiSearchTest)
#include "tst_search_multi.moc"
