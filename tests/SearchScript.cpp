#include "SearchScript.h"

#include "DataGrid.h"
#include "DataGridHeader.h"
#include "DataGridModel.h"
#include "Person.h"
#include "SearchDialog.h"
#include "SubstituteDatabase.h"
#include "SubstituteServer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QTableView>
#include <QtTest>

void SearchScript::loadDestinos(SubstituteDatabase& db, int lots)
{
    QString sql = QStringLiteral(
        "INSERT INTO \"tarvo_pec.destino_abate\" VALUES (1, 'CHINA', 'CN'), (2, 'Chile', 'CL'), (3, 'HONG KONG', 'HK'),"
        " (4, 'D''AVILA', 'DA'), (5, 'ABCD', 'AB'), (6, 'xabcx', 'XA'), (15, '50% OFF', NULL);\n");
    for (int i = 100; i < 100 + lots; ++i)
        sql += QStringLiteral("INSERT INTO \"tarvo_pec.destino_abate\" VALUES (%1, 'LOTE %1', 'LT');\n").arg(i);
    db.exec(sql);
}

QString SearchScript::marked(const QString& sql, const QString& where, const QString& order, const QString& opening,
                             const QString& closing)
{
    QString text = opening + QLatin1Char('\n') + sql + QLatin1Char('\n') + closing + QStringLiteral("\n/* Clausula WHERE */\n");
    if (!where.isEmpty())
        text += where + QLatin1Char('\n');
    text += QStringLiteral("/* Clausula ORDER BY */");
    if (!order.isEmpty())
        text += QLatin1Char('\n') + order;
    return text;
}

namespace {

// A search on the server logs on for itself, as the module's connection does: the role and the
// session's settings are that logon's statements, not the search's.
bool logonStatement(const QString& sql)
{
    return sql.startsWith(QLatin1String("SET ROLE "), Qt::CaseInsensitive) || sql == QLatin1String("BEGIN TARVO.SET_NLS_PARAMETERS; END;")
        || sql.startsWith(QLatin1String("BEGIN TARVO.PKG_TARVO.SET_EMPRESA("));
}

} // namespace

SearchScript::Trace::Trace()
{
    // Called from the thread of a search's own connection as well.
    SubstituteServer::setTraceSink([this](const QString&, const QString& sql, const BindList&) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!logonStatement(sql))
            statements << sql;
    });
}

SearchScript::Trace::~Trace()
{
    SubstituteServer::setTraceSink(nullptr);
}

int SearchScript::showModal(QDialog* shown, SearchDialog& dialog, Seen& seen, const std::function<void()>& scenario)
{
    seen.shown = true;
    shown->show();
    if (!QTest::qWaitForWindowActive(shown))
        qWarning("the dialog did not become active");
    // What the event loop does right after the activation happens before the person acts.
    QCoreApplication::processEvents();
    scenario();
    seen.open = shown->isVisible();
    seen.rows = dialog.grid()->rowCount();
    seen.currentRow = dialog.grid()->currentRow();
    seen.focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    if (shown->isVisible())
        shown->reject();
    return shown->result();
}

namespace {

int keyNamed(const QString& name)
{
    static const QHash<QString, int> keys{{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Escape", Qt::Key_Escape},
                                          {"F3", Qt::Key_F3},         {"Backspace", Qt::Key_Backspace}, {"Down", Qt::Key_Down},
                                          {"Up", Qt::Key_Up},         {"Left", Qt::Key_Left},      {"Space", Qt::Key_Space}};
    const int key = keys.value(name);
    if (!key)
        qFatal("unknown key %s", qPrintable(name));
    return key;
}

// The middle of a grid row, in a shown column that is no check box.
QPoint rowPoint(DataGrid* grid, int row)
{
    QTableView* v = grid->view();
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!v->isColumnHidden(c) && !grid->gridModel()->isCheckColumn(c))
            return v->visualRect(v->model()->index(row, c)).center();
    }
    return QPoint();
}

} // namespace

void SearchScript::perform(SearchDialog& d, const QString& step)
{
    const QString what = step.section(QLatin1Char(':'), 0, 0);
    const QString arg = step.section(QLatin1Char(':'), 1);
    DataGrid* grid = d.grid();
    DataGridHeader* header = grid->header();
    if (what == QLatin1String("type")) {
        Person::type(arg);
    } else if (what == QLatin1String("key")) {
        Person::press(keyNamed(arg));
    } else if (what == QLatin1String("selectall")) {
        Person::press(QKeySequence(QKeySequence::SelectAll));
    } else if (what == QLatin1String("title") || what == QLatin1String("ctrltitle")) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton,
                          what == QLatin1String("ctrltitle") ? Qt::ControlModifier : Qt::NoModifier, header->titlePoint(arg.toInt()));
    } else if (what == QLatin1String("click")) {
        auto* w = d.findChild<QWidget*>(arg);
        QVERIFY2(w, qPrintable(arg));
        Person::click(w);
    } else if (what == QLatin1String("list")) {
        auto* box = d.findChild<QComboBox*>(arg);
        QVERIFY2(box, qPrintable(arg));
        Person::click(box);
        QTRY_VERIFY(box->view()->isVisible());
    } else if (what == QLatin1String("listkey")) {
        // Where the window system leaves the keyboard with the dialog while a list is open (X11
        // does), the key arrives at the dialog's focused widget: the box that opened the list.
        QComboBox* open = nullptr;
        for (QComboBox* box : d.findChildren<QComboBox*>()) {
            if (box->view()->isVisible())
                open = box;
        }
        QVERIFY2(open, "no list is open");
        QWidget* focused = d.focusWidget();
        QVERIFY2(focused == open, "the box that opened the list has the dialog's focus");
        QTest::keyClick(focused, Qt::Key(keyNamed(arg)));
    } else if (what == QLatin1String("column")) {
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(arg));
    } else if (what == QLatin1String("row") || what == QLatin1String("dclick")) {
        QWidget* viewport = grid->view()->viewport();
        const QPoint at = rowPoint(grid, arg.toInt());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        if (what == QLatin1String("dclick")) {
            QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        }
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

SearchScript::ListKeys SearchScript::pressKeysInOpenLists(SearchDialog& d)
{
    ListKeys seen;
    for (const char* step : {"list:ComboBox2", "key:Down", "key:Return", "list:ComboBox1", "key:Escape", "list:ComboBox2", "key:Down",
                             "listkey:Return", "list:ComboBox1", "listkey:Escape"})
        perform(d, QLatin1String(step));
    seen.picked = d.ComboBox2->currentText();
    seen.openAfterList = d.isVisible() && !d.ComboBox1->view()->isVisible();
    // Qt 5's offscreen platform leaves no window active once a list closes, nor the focus back in
    // the box; the person comes back to the dialog and into the search box.
    d.activateWindow();
    seen.backInDialog = QTest::qWaitFor([&d] { return QApplication::activeWindow() == &d; }, 5000);
    perform(d, QStringLiteral("click:Word_Search"));
    perform(d, QStringLiteral("key:Escape"));
    return seen;
}
