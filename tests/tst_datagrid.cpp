// The data grid over a row set: packets fetched only as the user scrolls, title clicks that
// sort (several columns, Ctrl+click, a third click clears) or only report in paged mode, the
// per-column filter menu, captions, hidden columns and fixed or minimum widths that outlive a
// reopen, check-box columns, styles, double click and the row set's current row following the grid.

#include "DataGrid.h"
#include "DataGridHeader.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "OffscreenPlatform.h"
#include "Query.h"
#include "RowSet.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTableView>
#include <QScopeGuard>
#include <QtTest>
#include <functional>

Q_DECLARE_METATYPE(DataGrid::SortColumn)
Q_DECLARE_METATYPE(DataGrid::ColumnSizing)

class DataGridTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;
    std::unique_ptr<Query> m_query;
    std::unique_ptr<DataSetProvider> m_provider;
    std::unique_ptr<RowSet> m_rows;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<DataGrid> m_grid;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Columns: 0 SEL (1 for even ids), 1 ID, 2 DESCRICAO, 3 SIGLA (null for every tenth id).
    void open(int packet, DataGrid::Mode mode)
    {
        m_rows->close();
        m_rows->setPacketRecords(packet);
        m_rows->open();
        m_grid->setMode(mode);
    }

    void clickTitle(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        DataGridHeader* h = m_grid->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, modifiers, h->titlePoint(column));
    }

    QString column(int c, int rows = 4)
    {
        QStringList texts;
        for (int r = 0; r < rows && r < m_grid->rowCount(); ++r) {
            const QVariant v = m_grid->value(r, c);
            texts << (v.isNull() ? QStringLiteral("~") : v.toString());
        }
        return texts.join(QLatin1Char(','));
    }

    // A person's double click: a click, then the second press that the system reports as one.
    static void doubleClick(QWidget* w, QPoint at)
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
    }

    QPoint cellCentre(int row, int column)
    {
        return m_grid->view()->visualRect(m_grid->gridModel()->index(row, column)).center();
    }

    QString sorting()
    {
        QStringList s;
        for (const DataGrid::SortColumn& c : m_grid->sortColumns())
            s << QString::number(c.column) + (c.order == Qt::AscendingOrder ? QStringLiteral("+") : QStringLiteral("-"));
        return s.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        m_fixture = std::make_unique<SubstituteFixture>();
        QString sql;
        for (int i = 1; i <= 300; ++i) {
            sql += QStringLiteral("INSERT INTO \"tarvo_pec.destino_abate\" VALUES (%1, 'DESTINO %2', %3);\n")
                       .arg(i)
                       .arg(i % 7)
                       .arg(i % 10 == 0 ? QStringLiteral("NULL") : QStringLiteral("'S%1'").arg(i % 3));
        }
        m_fixture->db().exec(sql);
        m_session = m_fixture->session();
        m_query = std::make_unique<Query>();
        m_query->setConnection(m_session.get());
        m_query->setSql(QStringLiteral("select decode(mod(id_destino_abate, 2), 0, 1, 0) sel, id_destino_abate id, descricao, sigla"
                                       " from tarvo_pec.destino_abate order by 2"));
        m_provider = std::make_unique<DataSetProvider>();
        m_provider->setDataSet(m_query.get());
        m_rows = std::make_unique<RowSet>();
        m_rows->setProvider(m_provider.get());
        m_source = std::make_unique<DataSource>();
        m_source->setDataSet(m_rows.get());
    }

    void init()
    {
        m_grid = std::make_unique<DataGrid>();
        m_grid->setDataSource(m_source.get());
        // Qt's model checks follow the grid's model through sorting, filtering, check boxes and
        // reopening. Not in paged mode: the checker fetches packets of its own, and those tests
        // count the packets a person's scrolling fetches.
        if (!QByteArray(QTest::currentTestFunction()).startsWith("pagedMode"))
            m_tester = std::make_unique<QAbstractItemModelTester>(m_grid->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_grid->resize(420, 240);
    }

    void cleanup()
    {
        m_tester.reset();
        m_grid.reset();
        m_rows->close();
    }

    void pagedModeFetchesAsTheUserScrolls()
    {
        open(20, DataGrid::Mode::Paged);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QCOMPARE(m_rows->recordCount(), 20);
        QCOMPARE(m_grid->currentRow(), 0);
        // Ctrl+End as the user presses it: at the grid, which has the focus in its active window.
        m_grid->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
        m_grid->view()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), m_grid->view());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE(m_rows->recordCount(), 40);
        QScrollBar* bar = m_grid->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(m_rows->recordCount(), 60);
        QVERIFY(!m_rows->allFetched());
    }

    void pagedModeReportsSortingWithoutSorting()
    {
        open(50, DataGrid::Mode::Paged);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QSignalSpy changes(m_grid.get(), &DataGrid::sortingChanged);
        clickTitle(2);
        QCOMPARE(sorting(), QStringLiteral("2+"));
        clickTitle(1, Qt::ControlModifier);
        QCOMPARE(sorting(), QStringLiteral("2+ 1+"));
        clickTitle(1, Qt::ControlModifier);
        QCOMPARE(sorting(), QStringLiteral("2+ 1-"));
        clickTitle(1, Qt::ControlModifier);
        QCOMPARE(sorting(), QStringLiteral("2+"));
        clickTitle(3);
        QCOMPARE(sorting(), QStringLiteral("3+"));
        clickTitle(3);
        clickTitle(3);
        QCOMPARE(sorting(), QString());
        QCOMPARE(changes.count(), 7);
        QCOMPARE(column(1), QStringLiteral("1,2,3,4"));
        QCOMPARE(m_rows->recordCount(), 50);
    }

    void normalModeSortsSeveralColumns()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        clickTitle(2);
        QCOMPARE(column(2, 2), QStringLiteral("DESTINO 0,DESTINO 0"));
        QCOMPARE(column(1, 3), QStringLiteral("7,14,21"));
        clickTitle(1, Qt::ControlModifier);
        clickTitle(1, Qt::ControlModifier);
        QCOMPARE(sorting(), QStringLiteral("2+ 1-"));
        QCOMPARE(column(1, 3), QStringLiteral("294,287,280"));
        clickTitle(3);
        QCOMPARE(column(3, 3), QStringLiteral("~,~,~"));
        // The row set follows the row the user clicks, whatever the grid's order.
        QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 2));
        QCOMPARE(m_grid->currentRow(), 1);
        QCOMPARE(m_rows->value(1).toInt(), m_grid->value(1, 1).toInt());
        clickTitle(3);
        clickTitle(3);
        QCOMPARE(column(1), QStringLiteral("1,2,3,4"));
    }

    void filterMenuInTheTitle()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        DataGridHeader* h = m_grid->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, h->filterButtonRect(3).center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList entries;
        for (QAction* a : menu->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"(Todos)", "(Vazios)", "(Não vazios)", QString(), "S0", "S1", "S2"}));
        QVERIFY(m_grid->sortColumns().isEmpty()); // the button is no title click
        menu->actions().at(5)->trigger();
        menu->close();
        QCOMPARE(m_grid->rowCount(), 90);
        QCOMPARE(column(1), QStringLiteral("1,4,7,13"));
        m_grid->setColumnFilter(3, {DataGrid::ColumnFilter::Empty, QString()});
        QCOMPARE(m_grid->rowCount(), 30);
        m_grid->setColumnFilter(3, {});
        QCOMPARE(m_grid->rowCount(), 300);

        open(50, DataGrid::Mode::Paged);
        QVERIFY(h->filterButtonRect(3).isEmpty());
    }

    void columnSettingsOutliveAReopen()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->setColumnCaption(1, QStringLiteral("Código"));
        m_grid->setColumnCaption(7, QStringLiteral("no such column"));
        m_grid->setColumnHidden(3, true);
        m_grid->setBoldTitles(true);
        open(-1, DataGrid::Mode::Normal);
        QCOMPARE(m_grid->columnCount(), 4);
        QCOMPARE(m_grid->columnCaption(1), QStringLiteral("Código"));
        QCOMPARE(m_grid->columnCaption(2), QStringLiteral("DESCRICAO"));
        QVERIFY(m_grid->view()->isColumnHidden(3));
        QVERIFY(m_grid->gridModel()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    }

    void checkBoxColumn()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->setCheckColumn(0, true);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        const QModelIndex first = m_grid->gridModel()->index(0, 0);
        QCOMPARE(first.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(first.data(Qt::DisplayRole), QVariant());
        QCOMPARE(m_grid->gridModel()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A person ticks the box in the third row: that row becomes current and holds 1.
        QTableView* v = m_grid->view();
        QStyleOptionViewItem option;
        option.initFrom(v);
        option.rect = v->visualRect(m_grid->gridModel()->index(2, 0));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, v);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QCOMPARE(m_rows->recNo(), 3);
        QCOMPARE(m_rows->value(0).toInt(), 1);
        QCOMPARE(m_grid->value(2, 0).toInt(), 1);
    }

    void styles()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->setEvenRowStyle({QColor(244, 244, 236), QColor(), false});
        m_grid->setSelectionStyle({QColor(207, 207, 158), Qt::black, true});
        m_grid->setCurrentRow(2);
        QCOMPARE(m_grid->cellStyle(0, 1).background, QColor());
        QCOMPARE(m_grid->cellStyle(1, 1).background, QColor(244, 244, 236));
        QCOMPARE(m_grid->cellStyle(2, 1).background, QColor(207, 207, 158));
        QVERIFY(m_grid->cellStyle(2, 1).bold);
        m_grid->setCellStyler([this](int row, int, bool selected, GridCellStyle& s) {
            if (!selected && m_grid->value(row, 3).isNull())
                s.text = Qt::red;
        });
        QCOMPARE(m_grid->cellStyle(9, 1).text, QColor(Qt::red));
        QCOMPARE(m_grid->cellStyle(8, 1).text, QColor());
        QCOMPARE(m_grid->cellStyle(2, 1).text, QColor(Qt::black));
    }

    void doubleClickOnARowOnly()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QSignalSpy doubles(m_grid.get(), &DataGrid::rowDoubleClicked);
        doubleClick(m_grid->header()->viewport(), m_grid->header()->titlePoint(1));
        QCOMPARE(doubles.count(), 0);
        doubleClick(m_grid->view()->viewport(), cellCentre(3, 1));
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(m_rows->recNo(), 4);
    }

    void titleClicksWithoutSorting()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->setSortingEnabled(false);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QSignalSpy titles(m_grid.get(), &DataGrid::titleClicked);
        QSignalSpy changes(m_grid.get(), &DataGrid::sortingChanged);
        clickTitle(2);
        QCOMPARE(titles.count(), 1);
        QCOMPARE(titles.at(0).at(0).toInt(), 2);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(column(1), QStringLiteral("1,2,3,4"));
    }

    void columnSizing()
    {
        m_grid->resize(900, 240);
        open(-1, DataGrid::Mode::Normal);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QHeaderView* h = m_grid->view()->horizontalHeader();
        m_grid->setColumnSizing(DataGrid::ColumnSizing::Stretch);
        QTRY_COMPARE(h->length(), m_grid->view()->viewport()->width());
        m_grid->setColumnCaption(2, QStringLiteral("A rather long caption for the description column"));
        m_grid->setColumnSizing(DataGrid::ColumnSizing::Content);
        QVERIFY(h->sectionSize(2) > h->fontMetrics().horizontalAdvance(m_grid->columnCaption(2)));
        QVERIFY(h->sectionSize(0) < h->sectionSize(2));
        // Within the grid's width: a caption wider than the grid does not widen its column past it.
        m_grid->setColumnCaption(2, m_grid->columnCaption(2).repeated(4));
        m_grid->setColumnSizing(DataGrid::ColumnSizing::Content);
        QCOMPARE(h->sectionSize(2), m_grid->view()->viewport()->width());
    }

    // Room a cell needs for a text in a font: the text and the style's margins on both sides.
    int cellRoom(const QString& text, bool bold) const
    {
        QFont font = m_grid->view()->font();
        font.setBold(bold);
        const int margin = m_grid->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid->view()) + 1;
        return QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
    }

    // Room left for a title beside the sort arrow and the filter button in its column's width.
    int titleRoom(int column) const
    {
        DataGridHeader* h = m_grid->header();
        QStyleOptionHeader option;
        option.initFrom(h);
        option.state |= QStyle::State_Horizontal;
        option.orientation = Qt::Horizontal;
        option.section = column;
        option.text = m_grid->columnCaption(column);
        option.sortIndicator = QStyleOptionHeader::SortDown;
        option.rect = QRect(0, 0, h->sectionSize(column) - h->filterButtonRect(column).width(), h->height());
        return h->style()->subElementRect(QStyle::SE_HeaderLabel, &option, h).width();
    }

    int titleWidth(int column) const
    {
        const QVariant font = m_grid->gridModel()->headerData(column, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics metrics(font.canConvert<QFont>() ? font.value<QFont>() : m_grid->header()->font());
        return metrics.horizontalAdvance(m_grid->columnCaption(column));
    }

    void columnsHoldTheirTexts_data()
    {
        QTest::addColumn<DataGrid::ColumnSizing>("sizing");
        QTest::addColumn<int>("width");
        QTest::newRow("sized to the content") << DataGrid::ColumnSizing::Content << 900;
        // A narrow grid: a long title beside short codes still shows whole.
        QTest::newRow("stretched") << DataGrid::ColumnSizing::Stretch << 520;
    }

    // Every text of a column shows whole as the current row draws it (bold), and every title
    // beside the arrow a sort puts in it; stretched columns still fill the grid.
    void columnsHoldTheirTexts()
    {
        QFETCH(DataGrid::ColumnSizing, sizing);
        QFETCH(int, width);
        m_grid->resize(width, 240);
        m_grid->setBoldTitles(true);
        m_grid->setSelectionStyle({QColor(207, 207, 158), Qt::black, true});
        open(-1, DataGrid::Mode::Normal);
        m_grid->setColumnFixedWidth(0, 41);
        m_grid->setColumnCaption(1, QStringLiteral("Id"));
        m_grid->setColumnCaption(2, QStringLiteral("D"));
        m_grid->setColumnCaption(3, QStringLiteral("Sg"));
        if (sizing == DataGrid::ColumnSizing::Stretch)
            m_grid->setColumnCaption(2, QStringLiteral("Descrição do destino de abate"));
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        m_grid->setColumnSizing(sizing);
        QHeaderView* h = m_grid->header();
        for (int c = 1; c < m_grid->columnCount(); ++c) {
            clickTitle(c);
            QVERIFY2(titleRoom(c) >= titleWidth(c), qPrintable(QStringLiteral("title of column %1: %2 px for %3 px")
                                                                   .arg(c)
                                                                   .arg(titleRoom(c))
                                                                   .arg(titleWidth(c))));
            for (int r = 0; r < m_grid->rowCount(); ++r) {
                const QString text = m_grid->gridModel()->index(r, c).data().toString();
                QVERIFY2(h->sectionSize(c) >= cellRoom(text, true), qPrintable(QStringLiteral("'%1' in bold needs %2 px, column %3 has %4")
                                                                                  .arg(text)
                                                                                  .arg(cellRoom(text, true))
                                                                                  .arg(c)
                                                                                  .arg(h->sectionSize(c))));
            }
        }
        if (sizing == DataGrid::ColumnSizing::Stretch)
            QTRY_COMPARE(h->length(), m_grid->view()->viewport()->width());
    }

    // A title click sorts the rows under the current one: the row marker goes with it.
    void theMarkerFollowsTheCurrentRow()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->setIndicatorVisible(true);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 2));
        const int id = m_grid->value(3, 1).toInt();
        clickTitle(2);
        clickTitle(2);
        const int current = m_grid->currentRow();
        QVERIFY(current != 3);
        QCOMPARE(m_grid->value(current, 1).toInt(), id);
        QStringList marked;
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            if (!m_grid->gridModel()->headerData(r, Qt::Vertical).toString().isEmpty())
                marked << QString::number(r);
        }
        QCOMPARE(marked, QStringList{QString::number(current)});
        QCOMPARE(m_rows->value(1).toInt(), id);
    }

    // Each title's filter button shows an arrow a person can see; a filtered column's button
    // shows a funnel on the highlight colour.
    void filterButtonsCanBeSeen()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        DataGridHeader* h = m_grid->header();
        const QRect button = h->filterButtonRect(2);
        QVERIFY(!button.isEmpty());
        auto count = [&](const std::function<bool(QColor)>& wanted) {
            const QImage image = h->viewport()->grab().toImage();
            int n = 0;
            for (int y = button.top(); y <= button.bottom(); ++y) {
                for (int x = button.left(); x <= button.right(); ++x)
                    n += wanted(image.pixelColor(x, y)) ? 1 : 0;
            }
            return n;
        };
        const QColor text = h->palette().color(QPalette::ButtonText);
        const QColor highlight = h->palette().color(QPalette::Highlight);
        auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
        };
        QVERIFY(count([&](QColor c) { return near(c, text); }) >= 12);
        QCOMPARE(count([&](QColor c) { return near(c, highlight); }), 0);
        m_grid->setColumnFilter(2, {DataGrid::ColumnFilter::NotEmpty, QString()});
        QVERIFY(count([&](QColor c) { return near(c, highlight); }) >= button.width() * button.height() / 3);
        QVERIFY(count([&](QColor c) { return near(c, h->palette().color(QPalette::HighlightedText)); }) >= 12);
    }

    // The tick of the highlighted row keeps its contrast when the row's text is white.
    void theCurrentRowsTickCanBeSeen()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->setCheckColumn(0, true);
        m_grid->setCellStyler([](int, int, bool selected, GridCellStyle& style) {
            if (selected) {
                style.background = QColor(10, 36, 106);
                style.text = Qt::white;
            }
        });
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        m_grid->setCurrentRow(1);
        QCOMPARE(m_grid->value(1, 0).toInt(), 1);
        QTableView* v = m_grid->view();
        QStyleOptionViewItem option;
        option.initFrom(v);
        option.rect = v->visualRect(m_grid->gridModel()->index(1, 0));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, v).adjusted(3, 3, -3, -3);
        const QImage image = v->viewport()->grab().toImage();
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        QVERIFY2(dark >= 4, qPrintable(QString::number(dark)));
    }

    // Numbers as the column defines them: a NUMBER(12,3) with its three decimals, a whole
    // number (a box, a key) as digits alone.
    void numbersInTheColumnsFormat()
    {
        // Boxes of an order of a company the login may work with: the others' are not there for it.
        m_fixture->db().exec(QStringLiteral("INSERT INTO \"tarvo_ven.pedido\" VALUES (1, 1, NULL);"
                                            "INSERT INTO \"tarvo_ven.item_pedido\" VALUES (1, 1, NULL, NULL);"
                                            "INSERT INTO \"tarvo_ven.item_pedido_lote\" VALUES (9000001, 1, 10, NULL, 27.63),"
                                            " (9000002, 1, 10, NULL, 13.128), (9000003, 1, 10, NULL, 1234.5);"));
        Query query;
        query.setConnection(m_session.get());
        query.setSql(QStringLiteral("select id_item_pedido_lote, peso from tarvo_ven.item_pedido_lote order by 1"));
        DataSetProvider provider;
        provider.setDataSet(&query);
        RowSet rows;
        rows.setProvider(&provider);
        DataSource source;
        source.setDataSet(&rows);
        rows.open();
        m_grid->setDataSource(&source);
        const auto release = qScopeGuard([this] {
            m_grid.reset();
            m_fixture->db().exec(QStringLiteral("DELETE FROM \"tarvo_ven.item_pedido_lote\""));
        });
        QStringList texts;
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            for (int c = 0; c < 2; ++c)
                texts << m_grid->gridModel()->index(r, c).data().toString();
        }
        QLocale plain;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        QCOMPARE(texts, (QStringList{"9000001", plain.toString(27.63, 'f', 3), "9000002", plain.toString(13.128, 'f', 3), "9000003",
                                     plain.toString(1234.5, 'f', 3)}));
    }

    void fixedAndMinimumWidths()
    {
        open(-1, DataGrid::Mode::Normal);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QHeaderView* h = m_grid->view()->horizontalHeader();
        m_grid->setColumnFixedWidth(0, 41);
        m_grid->setColumnMinimumWidth(3, 150);
        for (DataGrid::ColumnSizing sizing : {DataGrid::ColumnSizing::Content, DataGrid::ColumnSizing::Stretch, DataGrid::ColumnSizing::Default}) {
            m_grid->setColumnSizing(sizing);
            open(-1, DataGrid::Mode::Normal);
            QCOMPARE(h->sectionSize(0), 41);
            QCOMPARE(h->sectionResizeMode(0), QHeaderView::Fixed);
            if (sizing != DataGrid::ColumnSizing::Stretch)
                QCOMPARE(h->sectionSize(3), 150);
        }
        m_grid->setColumnFixedWidth(0, 0);
        QCOMPARE(h->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(h->sectionSize(0), h->defaultSectionSize());
    }
};

QTEST_MAIN(DataGridTest)
#include "tst_datagrid.moc"
