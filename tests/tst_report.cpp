// The pre-shipment control sheet, checked on its recorded display lists: pages, bands, blocks,
// band logic, formats and positions; and one PDF read back for real text.

#include "Emulation.h"
#include "PdfOutput.h"
#include "PreEmbarqueReport.h"
#include "PreEmbarqueReportData.h"
#include "RecordingOutput.h"
#include "ReportPainter.h"
#include "DataSetProvider.h"
#include "Query.h"
#include "RowSet.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "ReportElement.h"
#include "ReportPipeline.h"
#include "TextSearch.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"
#include "XlsxOutput.h"

#include "ErrorOf.h"
#include "InOutError.h"

#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <clocale>
#include <cmath>
#include <tuple>
#include <QtTest>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace {

// The shipping day of the only order in the test data, pedido 10. Binding this day yields the full
// sheet, and binding the day after it yields a sheet without rows.
const QDateTime Day = UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0));
// Products 3 and 4 both carry this description, so looking up pages by it finds the one group they
// share.
const QString Miudos = QStringLiteral("MIÚDOS BOVINOS CONGELADOS");
// The order counts: blocks and outline nodes are compared with this list as a whole. The spelling
// counts too, since the texts are compared character by character with what the report prints.
const QStringList TypeNames = {"Escala de Abate", "Relatório de Abate", "Sintese de Abate", "Mapeamento de Camaras",
                               "Verificação de pH PSO/PHS", "Previsao da Desossa", "Mapeamento de Desossa",
                               "Mapemamento de Expedicao", "Sintese de Desossa (Producao)", "Conferencia de Expedicao"};

// The page painted as a device of that resolution shows it at that zoom.
QImage paintedPage(const ReportPage& page, int dpi, double zoom)
{
    // Pixels per millimetre after zooming. At 96 dpi and zoom 1.37 this is about 5.18, so a page
    // 60 mm wide gets an image of 311 columns, rounded up so that the right edge is not lost.
    const double perMm = dpi / 25.4 * zoom;
    QImage image(int(std::ceil(page.widthMm * perMm)), int(std::ceil(page.heightMm * perMm)), QImage::Format_ARGB32);
    // The image keeps the device's own resolution (96 dpi is 3780 dots per metre) and only its
    // pixel count grows with the zoom. The painting code thus sees a real device of that
    // resolution, with the zoom as a painter transform.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // A new QImage has undefined contents, so without this fill the ink counts would pick up
    // random pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    ReportPainter::paintPage(page, painter);
    painter.end();
    return image;
}

// The inked pixels in the columns from fromX up to toX.
int darkPixels(const QImage& image, int fromX, int toX)
{
    int dark = 0;
    // The range is half open and clamped to the image, so callers may pass columns beyond either
    // side. Only pixels clearly darker than mid grey count, and the faint rim of antialiased
    // glyphs is left out.
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
    return dark;
}

} // namespace

// The whole suite works on one sheet: initTestCase fills the database, loads the report and prints
// it once into m_pages, and most tests only read that recording. Qt Test runs the slots in the
// order they are declared and feeds each slot from the one of the same name ending in _data. A
// test that binds other parameters binds the original ones again, because later tests print from
// the same data.
class ReportTest : public QObject
{
    Q_OBJECT

private:
    // Declaration order is also a lifetime rule. The session comes from the fixture, the data uses
    // the session and the sheet uses the data, each through a plain pointer or call, so
    // destruction in reverse order takes the users down before what they use.
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;
    std::unique_ptr<PreEmbarqueReportData> m_data;
    std::unique_ptr<PreEmbarqueReport> m_sheet;
    // The display lists of the run made in initTestCase. Later runs go to outputs of their own, so
    // this recording stays the same for all tests.
    RecordingOutput m_pages;

    // Pages of a product, by the description in its header.
    QList<int> pagesOf(const QString& product) const
    {
        // The indexes count from 0, whereas outline nodes count pages from 1. The description must
        // match a whole text, not a part of one. An unknown product gives an empty list, on which
        // first() must not be called.
        QList<int> pages;
        for (int p = 0; p < int(m_pages.pages().size()); ++p) {
            if (m_pages.texts(p, QStringLiteral("ppDBText6")).contains(product))
                pages << p;
        }
        return pages;
    }

private Q_SLOTS:
    // Runs once before the tests, and if a check in here fails, Qt Test runs none of them. The
    // steps build on each other: rows, session, type mapping, bound parameters, loaded report,
    // printed pages.
    void initTestCase()
    {
        // The texts expected further down, such as 2.550,750, are in Brazilian notation. The
        // default reaches only QLocale objects made after this call, hence its place before
        // everything else.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_fixture = std::make_unique<SubstituteFixture>();
        // One order with one item, to which all the lots added below belong. The ten digits in
        // item_tabela_pcp come out as the start of a traceability code: 1234280224 is printed as
        // 1234/28/02/24.
        QString sql = QStringLiteral(R"SQL(
INSERT INTO "tarvo_fis.empresa" VALUES (1, 'FRIGORÍFICO SÃO JOSÉ', 'GOIÂNIA', 'GO', 1234);
INSERT INTO "tarvo_pec.destino_abate" VALUES (1, 'UNIÃO EUROPEIA', 'UE');
INSERT INTO "tarvo_ven.produto" VALUES (1, 11, 'ALCATRA', 'CAIXA', 'SCO'), (2, 12, 'BIFE', 'SACO', 'SCO');
INSERT INTO "tarvo_mat.material" VALUES (11), (12);
INSERT INTO "tarvo_ven.pedido" VALUES (10, 1, '2024-03-05 00:00:00');
INSERT INTO "tarvo_ven.item_pedido" VALUES (100, 10, NULL, 1);
INSERT INTO "tarvo_pcp.item_tabela_pcp" VALUES (7000, 1, '1234280224', NULL), (7001, 1, '1234010324', NULL);
)SQL");
        // ALCATRA: 50 rows a block, longer than a page. BIFE: 12 rows a block, over 1,000 kg.
        for (int i = 0; i < 50; ++i)
            sql += QStringLiteral("INSERT INTO \"tarvo_ven.item_pedido_lote\" VALUES (%1, 100, 1, '%2', 10);\n")
                       .arg(1000 + i)
                       .arg(QDate(2023, 1, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        // Two codes of six lots each: lots 2000 to 2005 point at 7000, the other six at 7001. The
        // dates run over 1 to 6 February once for each code, so a sort by date alone gives a
        // different order from a sort by code and then date.
        for (int i = 0; i < 12; ++i) {
            sql += QStringLiteral("INSERT INTO \"tarvo_ven.item_pedido_lote\" VALUES (%1, 100, 2, '%2', %3);\n")
                       .arg(2000 + i)
                       .arg(QDate(2024, 2, 1 + i % 6).toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                       .arg(i == 0 ? 1500.25 : 95.5);
            // Only lots with such a row get a code. The ALCATRA lots 1000 to 1049 have none, which
            // gives the case of boxes without a code.
            sql += QStringLiteral("INSERT INTO \"tarvo_pcp.lote_entrada\" VALUES (%1, %2, NULL, 0, 1234, NULL, NULL);\n")
                       .arg(2000 + i)
                       .arg(i < 6 ? 7000 : 7001);
        }
        // Two products sold under one description, in paper boxes, one produced at a time of day.
        sql += QStringLiteral(R"SQL(
INSERT INTO "tarvo_ven.produto" VALUES (3, 13, 'MIÚDOS BOVINOS CONGELADOS', 'CX PAPELAO', 'SCO'),
                                       (4, 14, 'MIÚDOS BOVINOS CONGELADOS', 'CX PAPELAO', 'SCO');
INSERT INTO "tarvo_mat.material" VALUES (13), (14);
INSERT INTO "tarvo_pcp.item_tabela_pcp" VALUES (7002, 1, '1234050324', NULL), (7003, 1, '1234040324', NULL);
INSERT INTO "tarvo_ven.item_pedido_lote" VALUES (3000, 100, 3, '2024-03-05 00:00:00', 20), (3001, 100, 3, '2024-03-05 00:00:00', 20),
                                                (4000, 100, 4, '2024-03-04 14:30:00', 15);
INSERT INTO "tarvo_pcp.lote_entrada" VALUES (3000, 7002, NULL, 0, 1234, NULL, NULL), (3001, 7002, NULL, 0, 1234, NULL, NULL),
                                            (4000, 7003, NULL, 0, 1234, NULL, NULL);
)SQL");
        m_fixture->db().exec(sql);
        m_session = m_fixture->session();
        // Set on the connection before the report data is created on it, so that the report's
        // queries all run with this mapping.
        m_session->setTypeMapping(TGlobal_Library::dataTypeMapping());
        m_data = std::make_unique<PreEmbarqueReportData>(m_session.get());
        // The third argument is the destination. Zero stands for all of them, as the suggested
        // file name shows, and 1 is the one destination in the test data.
        m_data->bindReport(1.0, Day, 0.0, 0.0);
        m_data->loadReport();
        m_sheet = std::make_unique<PreEmbarqueReport>(m_data.get());
        // run returns the number of pages it printed, and even a report without rows counts one.
        QVERIFY(m_sheet->run(m_pages) > 0);
    }

    void aRealFontDrawsArial()
    {
        // QFont repeats the name it was asked for, while QFontInfo tells which font was really
        // matched. Liberation Sans has the same advance widths as Arial. With any other substitute
        // the cut texts, wraps and positions expected below would differ for reasons that have
        // nothing to do with the report.
        const QString family = QFontInfo(QFont(QStringLiteral("Arial"))).family();
        QVERIFY2(family.contains(QLatin1String("Arial")) || family.contains(QLatin1String("Liberation Sans")), qPrintable(family));
    }

    void eachProductStartsAPageAndRepeatsItsHeader()
    {
        // The three groups must follow each other without sharing a page or leaving one over: each
        // starts right after the last page of the one before, and their sizes add up to the page
        // count.
        const QList<int> alcatra = pagesOf(QStringLiteral("ALCATRA"));
        const QList<int> bife = pagesOf(QStringLiteral("BIFE"));
        // A row is 4.763 mm high, so 50 rows need about 238 mm. On the first page only some 207 mm
        // lie between the first row at 78.846 and the footer line at 286.152, so a block cannot
        // fit one page.
        QVERIFY2(alcatra.size() >= 10, "ten blocks of 50 rows take at least ten pages");
        QCOMPARE(alcatra.first(), 0);
        QCOMPARE(bife.first(), alcatra.last() + 1);
        // Comparing with a list of one page also proves that the two products under this
        // description take a single page together.
        QCOMPARE(pagesOf(Miudos), QList<int>{bife.last() + 1});
        QCOMPARE(alcatra.size() + bife.size() + 1, int(m_pages.pages().size()));
        for (int p = 0; p < int(m_pages.pages().size()); ++p) {
            // Comparing with a list of one text checks the count as well: a header printed twice
            // on a page would fail just as a missing one would.
            QCOMPARE(m_pages.texts(p, QStringLiteral("ppDBText1")), QStringList{"FRIGORÍFICO SÃO JOSÉ"});
            QCOMPARE(m_pages.texts(p, QStringLiteral("ppDBText8")), QStringList{"UNIÃO EUROPEIA"});
            QCOMPARE(m_pages.texts(p, QStringLiteral("ppLabel3")).size(), 1);
        }
    }

    void codesLoadOncePerProductAndRepeatOnItsPages()
    {
        // One query each for ALCATRA and BIFE and two for the shared group make 4, although the
        // header with the codes is printed on many more pages. A query for every page would raise
        // the count.
        QCOMPARE(m_sheet->codeQueries(), 4); // the last group holds two products
        const QStringList alcatra = pagesOf(QStringLiteral("ALCATRA")).isEmpty() ? QStringList()
                                                                                  : m_pages.texts(0, QStringLiteral("ppMemo1"));
        QCOMPARE(alcatra, QStringList{QString()}); // boxes without lots: one empty code
        const QList<int> bife = pagesOf(QStringLiteral("BIFE"));
        const QStringList codes = m_pages.texts(bife.first(), QStringLiteral("ppMemo1"));
        QCOMPARE(codes.size(), 1);
        // The codes are ordered as text, not by date: 1234/01/03/24 comes before 1234/28/02/24
        // although 28 February is the earlier day. The last digit of each code is left open.
        QVERIFY2(QRegularExpression(QStringLiteral("^1234/01/03/24-01-5-\\d/1234/28/02/24-01-3-\\d$")).match(codes[0]).hasMatch(),
                 qPrintable(codes[0]));
        // Continuation pages must show the same codes as the first page of the product, since they
        // repeat its header.
        for (int p : bife)
            QCOMPARE(m_pages.texts(p, QStringLiteral("ppMemo1")), codes);
    }

    void aGroupOfTwoProductsListsTheCodesOfBoth()
    {
        // Asked for directly, product by product, to get the parts from which the shared header
        // must be put together.
        const QStringList first = m_data->loadCodes(3);
        const QStringList second = m_data->loadCodes(4);
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        // The code of product 4 (04/03) sorts before that of product 3 (05/03). This makes the
        // next comparison telling: codes merely appended in product order would come out the other
        // way round.
        QVERIFY(second[0] < first[0]);
        // value(0) gives 0 when the group is missing, so the test then fails in a comparison on
        // page 0 instead of aborting on an empty list.
        const int page = pagesOf(Miudos).value(0);
        QCOMPARE(m_pages.texts(page, QStringLiteral("ppMemo1")), QStringList{second[0] + QLatin1Char('/') + first[0]});
        // The three boxes are lots 3000 and 3001 of one product and 4000 of the other, so the
        // count too covers the whole group.
        QCOMPARE(m_pages.texts(page, QStringLiteral("ppDBText7")), QStringList{"3"});
    }

    // Fixed-size texts show what fits their box, auto-sized ones get a box that fits them: the
    // kind of package does not run into the weight, and a time of day does not run into the
    // next column.
    void textsStayInsideTheirBoxes()
    {
        // Nothing is drawn on this one-pixel image. It only lends its 1200 dpi to the font
        // metrics, so that widths come out at the PDF's resolution.
        QImage device(1, 1, QImage::Format_ARGB32);
        device.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
        device.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
        for (const ReportPage& page : m_pages.pages()) {
            for (const DisplayItem& item : page.items) {
                if (item.kind != DisplayItem::Kind::Text)
                    continue;
                QFont font(item.fontFamily);
                font.setPointSizeF(item.fontPoints);
                font.setBold(item.bold);
                // The advance is in pixels of 1200 to the inch, and the division and factor turn
                // it into millimetres: 600 pixels are 12.7 mm. The small allowance below absorbs
                // rounding between the two units.
                const double width = QFontMetricsF(font, &device).horizontalAdvance(item.text) / 1200 * 25.4;
                QVERIFY2(width <= item.rect.width() + 0.001, qPrintable(QStringLiteral("%1 '%2' on page %3: %4 mm in %5 mm")
                                                                          .arg(item.element, item.text)
                                                                          .arg(page.number)
                                                                          .arg(width)
                                                                          .arg(item.rect.width())));
            }
        }
        const int page = pagesOf(Miudos).value(0);
        // The stored value is CX PAPELAO, of which only the first word fits the box.
        QCOMPARE(m_pages.texts(page, QStringLiteral("ppDBText5")), QStringList{"CX"});
        // Lot 4000 was produced at 14:30, yet its cell must hold the date alone. contains compares
        // whole texts, so a date followed by a time would not be found.
        QVERIFY(m_pages.texts(page, QStringLiteral("ppDBText11")).contains(QStringLiteral("04/03/2024")));
        QCOMPARE(m_pages.texts(page, QStringLiteral("ppLabel19")), QStringList{"Conferência"});
        QCOMPARE(m_pages.texts(page, QStringLiteral("ppLabel9")), QStringList{"Registros Analisados"});
    }

    // A long code list as the sheet prints it: the codes of a shipping day, joined by "/" and
    // wrapped at any character in the memo's box.
    ReportPage codeListPage() const
    {
        ReportElement memo(ReportElement::Kind::Memo, QStringLiteral("ppMemo1"), QRectF(46.831, 11.113, 149.225, 11.906));
        memo.font(QStringLiteral("Arial"), 8);
        // The first code is 6963/01/12/26-01-1-0, which is 20 characters long, so 24 of them with
        // their slashes make 503 characters, far more than one line of the box holds. The day part
        // runs from 01 to 24, so no code occurs twice.
        QStringList codes;
        for (int i = 0; i < 24; ++i)
            codes << QStringLiteral("6963/%1/12/26-%2-%3-%4").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 3, 2, 10, QLatin1Char('0')).arg(i % 9 + 1).arg(i % 7);
        // All codes go in as one line of the memo, so each line break on the page comes from
        // wrapping and none from the list itself.
        memo.lines() = QStringList{codes.join(QLatin1Char('/'))};
        ReportPage page;
        memo.render(page, QPointF(0, 0), m_sheet->ppRelatorio.pipeline(), 1);
        return page;
    }

    // A code cut by the wrap is found, forwards and backwards, and marked on both lines.
    void findReachesACodeCutByTheWrap()
    {
        const std::vector<ReportPage> pages{codeListPage()};
        const std::vector<DisplayItem>& lines = pages[0].items;
        QVERIFY(lines.size() >= 2);
        // wrapsOn says that the text goes on in the next item, which is what lets a search read
        // across the break. The last line must not claim it, or a search would run on into
        // whatever follows.
        QVERIFY(lines[0].wrapsOn);
        QVERIFY(!lines.back().wrapsOn);
        // Three characters from the end of the first line and four from the start of the second: a
        // needle that neither line holds whole at this place.
        const QString needle = lines[0].text.right(3) + lines[1].text.left(4);
        // Page 0, item 0, three characters before the end of the line, and 7 long. The length runs
        // past the end of the item, because a match is described by its start and its full length,
        // not by its pieces.
        const TextMatch expected{0, 0, int(lines[0].text.size()) - 3, int(needle.size())};
        TextMatch found;
        // The same seven characters may also occur earlier in the list, so the search steps from
        // match to match until it reaches or passes the expected one. If it finds nothing more,
        // the match turns invalid and the loop ends.
        do
            found = TextSearch::findNext(pages, needle, found);
        while (found.isValid() && found < expected);
        QCOMPARE(found, expected);
        // A position on page 1, one past the only page, lies behind every match, so the backward
        // search starts from the very end.
        TextMatch back{1, -1, -1, 0};
        do
            back = TextSearch::findPrevious(pages, needle, back);
        while (back.isValid() && expected < back);
        QCOMPARE(back, expected);
        // For marking, the match is split into one piece for each item it touches: the last 3
        // characters of item 0 and the first 4 of item 1, which add up to the needle's 7.
        const std::vector<TextPiece> pieces = TextSearch::pieces(pages[0], found);
        QCOMPARE(int(pieces.size()), 2);
        QCOMPARE(pieces[0].item, 0);
        QCOMPARE(pieces[0].start, expected.start);
        QCOMPARE(pieces[0].length, 3);
        QCOMPARE(pieces[1].item, 1);
        QCOMPARE(pieces[1].start, 0);
        QCOMPARE(pieces[1].length, 4);
        // Searching on from the match finds the next one, not the same again.
        const TextMatch next = TextSearch::findNext(pages, needle, found);
        // The next match may be anywhere or missing altogether. Only finding the same one again
        // would be wrong, since a user searching on would then never move.
        QVERIFY(!(next == found));
    }

    void markCoversTheFoundCharacters_data()
    {
        // Both resolutions are needed, because glyph advances are rounded differently on a coarse
        // screen and on a fine device.
        QTest::addColumn<int>("dpi");
        QTest::newRow("screen") << 96;
        QTest::newRow("PDF") << 1200;
    }

    // The mark on a code at a line's end covers that code as the device draws it: glyph ink
    // of the text before it ends at the mark's left side, that of the code at its right side.
    void markCoversTheFoundCharacters()
    {
        QFETCH(int, dpi);
        const ReportPage codes = codeListPage();
        const DisplayItem& line = codes.items[0];
        const int length = 7;
        // The marked stretch stops 3 characters before the end of the line. Text follows it, so a
        // mark that simply reached to the line's end would be noticed.
        const int start = int(line.text.size()) - length - 3;
        // Large enough for the whole first line, which lies in a box ending at about 196 mm: 756
        // by 61 pixels at 96 dpi, and 9449 by 756 at 1200.
        QImage image(int(std::ceil(200 / 25.4 * dpi)), int(std::ceil(16 / 25.4 * dpi)), QImage::Format_ARGB32);
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        // The rightmost inked column of the line cut after a number of characters.
        auto inkEnd = [&](int characters) {
            // Each call paints a copy of the line with fewer characters on the same image, which
            // is therefore wiped first. The painter is ended before the pixels are read.
            ReportPage page;
            DisplayItem cut = line;
            cut.text = line.text.left(characters);
            page.items.push_back(cut);
            image.fill(Qt::white);
            QPainter painter(&image);
            ReportPainter::paintPage(page, painter);
            painter.end();
            // Columns are scanned from the right, so the first dark pixel met belongs to the last
            // inked column. The result is the edge to the right of it, hence the plus one, to
            // compare with the sides of a rectangle.
            for (int x = image.width() - 1; x >= 0; --x)
                for (int y = 0; y < image.height(); ++y)
                    if (qGray(image.pixel(x, y)) < 160)
                        return double(x + 1);
            // No ink at all. The value lies far left of any mark, so the lower bounds checked
            // below fail.
            return -1.0;
        };
        // The image is passed along so that the mark is measured with the metrics of the device
        // that draws the text. Metrics of another resolution would shift it away from the glyphs.
        const QRectF mark = ReportPainter::textRect(line, start, length, &image);
        const double before = inkEnd(start);
        const double through = inkEnd(start + length);
        // The allowance is the same length on paper for both devices, about half a millimetre: 2
        // pixels at 96 dpi and 25 at 1200.
        const double slack = dpi / 96.0 * 2; // a glyph's side bearing
        QVERIFY2(before <= mark.left() + 1 && before >= mark.left() - slack,
                 qPrintable(QStringLiteral("text before ends at %1, mark starts at %2").arg(before).arg(mark.left())));
        QVERIFY2(through <= mark.right() + 1 && through >= mark.right() - slack,
                 qPrintable(QStringLiteral("code ends at %1, mark ends at %2").arg(through).arg(mark.right())));
    }

    // A fixed-size text was cut with the PDF's metrics; a screen lays glyphs out wider. Each
    // device cuts it again with its own metrics, and nothing runs past the box's side.
    void fixedTextsStayInTheirBoxOnEveryDevice_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("zoom");
        // The zooms vary the relation between layout and pixels: enlarged, natural size and
        // reduced.
        QTest::newRow("screen, page width") << 96 << 1.37;
        QTest::newRow("screen, 100%") << 96 << 1.0;
        QTest::newRow("screen, 75%") << 96 << 0.75;
        QTest::newRow("PDF") << 1200 << 1.0;
    }

    void fixedTextsStayInTheirBoxOnEveryDevice()
    {
        QFETCH(int, dpi);
        QFETCH(double, zoom);
        ReportPage page;
        page.widthMm = 60;
        page.heightMm = 10;
        DisplayItem code;
        // The box ends at 25 mm on a page of 60 mm, which leaves plenty of white to the right
        // where ink running over would show.
        code.rect = QRectF(5, 2, 20, 3.44);
        // Far too long for 20 mm, and it ends in the widest letters, so a text that was not cut
        // would clearly run out of the box.
        code.text = QStringLiteral("1234/01/03/24-01-5-9/1234/28/02/24-01-3-1/WWWWWWWW");
        code.fontFamily = QStringLiteral("Arial");
        code.fontPoints = 8;
        code.alignment = Qt::AlignLeft;
        code.fixedSize = true;
        page.items.push_back(code);
        const double perMm = dpi / 25.4 * zoom;
        const QImage image = paintedPage(page, dpi, zoom);
        auto ink = [&](int fromX, int toX) { return darkPixels(image, fromX, toX); };
        // Rounded up, so a column only partly inside the box still counts as inside. At 96 dpi and
        // zoom 1 the side lies at 94.49 pixels, which gives 95.
        const int boxRight = int(std::ceil(code.rect.right() * perMm));
        // Without this check an empty image would pass the test, since it has no ink outside the
        // box either.
        QVERIFY(ink(int(code.rect.left() * perMm), boxRight) > 0);
        // One further column is left out as a margin for antialiasing at the side of the box.
        QCOMPARE(ink(boxRight + 1, image.width()), 0);
    }

    // A text that fits its box whole may still have ink past its advance: a glyph whose left or
    // right bearing is negative, at the side the text is aligned to. The box's sides keep it in
    // on every device, the PDF's included, where the text is not measured again.
    void fittingTextsKeepTheirInkInTheBox_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        // Each device gets the same three cases, with the alignment chosen so that the overhanging
        // glyph stands at the side of the box it can cross: j at the left, f at the right, and
        // both when centred.
        for (const auto& [dpi, zoom, device] : {std::make_tuple(1200, 1.0, "PDF"), std::make_tuple(96, 1.37, "screen")}) {
            QTest::addRow("%s, overhang on the left", device) << dpi << zoom << QStringLiteral("jjjj") << int(Qt::AlignLeft);
            QTest::addRow("%s, overhang on the right", device) << dpi << zoom << QStringLiteral("ffff") << int(Qt::AlignRight);
            QTest::addRow("%s, centred, overhang both sides", device) << dpi << zoom << QStringLiteral("jf") << int(Qt::AlignHCenter);
        }
    }

    void fittingTextsKeepTheirInkInTheBox()
    {
        QFETCH(int, dpi);
        QFETCH(double, zoom);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8);
        QImage measure(1, 1, QImage::Format_ARGB32);
        measure.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
        measure.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
        const QFontMetricsF metrics(font, &measure);
        // The premise of the test: with a font whose j and f stay within their advance, the checks
        // below would pass without proving anything.
        QVERIFY2(metrics.leftBearing(QLatin1Char('j')) < 0 && metrics.rightBearing(QLatin1Char('f')) < 0,
                 "the font's 'j' reaches left of its advance and its 'f' right of it");
        // A box a little wider than the text, so that it is made whole, not cut.
        const double widthMm = metrics.horizontalAdvance(text) / 1200 * 25.4 + 0.05;
        // With the box only 0.05 mm wider than the text, a little over 2 pixels at 1200 dpi, there
        // is next to no room to hide an overhang.
        ReportElement label(ReportElement::Kind::Label, QStringLiteral("ppLabel1"), QRectF(0, 0, widthMm, 3.2));
        label.font(QStringLiteral("Arial"), 8).align(alignment).text(text).autoSize(false);
        ReportPage page;
        page.widthMm = 40;
        page.heightMm = 10;
        // Placed 10 mm in from the left of a 40 mm page, so there is white on both sides of the
        // box in which stray ink can be seen.
        label.render(page, QPointF(10, 3), ReportPipeline(), 1);
        QCOMPARE(page.items.size(), size_t(1));
        // Confirms that the text was made whole. A cut text could lose the very glyph whose
        // overhang is being tested.
        QCOMPARE(page.items[0].text, text);

        const double perMm = dpi / 25.4 * zoom;
        const QImage image = paintedPage(page, dpi, zoom);
        auto ink = [&](int fromX, int toX) { return darkPixels(image, fromX, toX); };
        const QRectF box = page.items[0].rect;
        // Left is rounded down and right is rounded up, so columns the box covers only in part
        // count as inside and the counts outside it start beyond them.
        const int boxLeft = int(std::floor(box.left() * perMm));
        const int boxRight = int(std::ceil(box.right() * perMm));
        QVERIFY(ink(boxLeft, boxRight) > 0);
        QCOMPARE(ink(0, boxLeft), 0);
        QCOMPARE(ink(boxRight + 1, image.width()), 0);
    }

    // A text element measures each value once while its font stays: a value seen before, one cut
    // to its box and the same values after the font changes are made as a new element makes them.
    void repeatedValuesAreMadeAsByANewElement_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("autoSize");
        // Values return after a different one came between, so a width remembered for the last
        // value only, or under the wrong value, would show.
        const QStringList repeated{QStringLiteral("1.234,500"), QStringLiteral("12"), QStringLiteral("1.234,500"), QStringLiteral("12")};
        const QString tooLong = QStringLiteral("10/04/2024-01-2-0 10/04/2024-01-2-0");
        // The fitting text comes before and after the long one, to show that cutting one value
        // leaves nothing behind for the next.
        const QStringList cut{QStringLiteral("abc"), tooLong, QStringLiteral("abc"), tooLong};
        // The empty text comes first and again after a real one, so both a fresh element and a
        // used one have to deal with it.
        const QStringList empty{QString(), QStringLiteral("x"), QString()};
        QTest::newRow("fixed size, repeated") << repeated << int(Qt::AlignRight) << false;
        QTest::newRow("fixed size, cut between fitting ones") << cut << int(Qt::AlignLeft) << false;
        QTest::newRow("fixed size, centred, empty values") << empty << int(Qt::AlignHCenter) << false;
        QTest::newRow("auto size, repeated") << repeated << int(Qt::AlignRight) << true;
        QTest::newRow("auto size, too long for the box") << cut << int(Qt::AlignHCenter) << true;
    }

    void repeatedValuesAreMadeAsByANewElement()
    {
        QFETCH(QStringList, values);
        QFETCH(int, alignment);
        QFETCH(bool, autoSize);
        const QRectF box(0, 0, 20, 3.2);
        // This one element lives through all values and both fonts, as a report element does from
        // row to row, while the loop builds a new one for each value to compare with.
        ReportElement kept(ReportElement::Kind::Label, QStringLiteral("ppLabel1"), box);
        kept.align(alignment).autoSize(autoSize);
        // The bold font's advances are wider: a width kept from the regular font shows.
        for (const bool bold : {false, true}) {
            // Changing the font must drop the widths kept so far. On the second pass the same
            // values come again in bold, so an old width would give another rectangle or another
            // cut.
            kept.font(QStringLiteral("Arial"), 8, bold);
            for (const QString& value : values) {
                ReportElement made(ReportElement::Kind::Label, QStringLiteral("ppLabel1"), box);
                made.font(QStringLiteral("Arial"), 8, bold).align(alignment).autoSize(autoSize).text(value);
                kept.text(value);
                ReportPage again;
                ReportPage fresh;
                kept.render(again, QPointF(5, 5), ReportPipeline(), 1);
                made.render(fresh, QPointF(5, 5), ReportPipeline(), 1);
                QCOMPARE(again.items.size(), size_t(1));
                QCOMPARE(fresh.items.size(), size_t(1));
                const DisplayItem& a = again.items[0];
                const DisplayItem& f = fresh.items[0];
                QCOMPARE(a.text, f.text);
                QCOMPARE(a.rect, f.rect);
                // The width is compared as well as the text and box, because a stale width could
                // go along with a text that looks right.
                QCOMPARE(a.measuredWidth, f.measuredWidth);
                QCOMPARE(a.fixedSize, f.fixedSize);
            }
        }
    }

    void spreadsheetHoldsTheReportRows_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("C") << QByteArrayLiteral("C");
        // The plant's, where the C library writes a decimal comma.
        QTest::newRow("pt_BR") << QByteArrayLiteral("pt_BR.UTF-8");
    }

    // The spreadsheet read back by an independent reader: the sheet's table, one row per detail
    // row, dates as dates and numbers as numbers in the sheet's formats, weights as the sheet
    // prints them, the header frozen; the same file whatever the locale it was written in.
    void spreadsheetHoldsTheReportRows()
    {
        QFETCH(QByteArray, locale);
        // A non-empty answer is the reason why the program cannot be started here, and the test is
        // then skipped with that reason instead of failing.
        if (const QByteArray why = Emulation::whyCannotStart("python3 to read the spreadsheet"); !why.isEmpty())
            QSKIP(why.constData());
        // The system's Python, where python3-openpyxl installs (scripts/install-deps.sh).
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                     : QStandardPaths::findExecutable(QStringLiteral("python3"));
        QVERIFY2(!python.isEmpty(), "python3 with openpyxl reads the spreadsheet back");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dia.xlsx"));
        {
            // Copied into a QByteArray because setlocale returns a pointer to storage of its own,
            // which the next call may overwrite.
            const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
            // setlocale returns null for a locale that is not installed and then changes nothing,
            // so it is fine that the guard restoring the old one is only set up after this check.
            QVERIFY2(std::setlocale(LC_NUMERIC, locale.constData()),
                     "the locale is not installed (scripts/install-deps.sh makes pt_BR.UTF-8 available)");
            // Puts the old locale back when the block is left, also if writing throws, so the rest
            // of the test and the following ones are not affected.
            const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, previous.constData()); });
            XlsxOutput::write(m_sheet->ppRelatorio, path);
        }
        // The script reads the file in two ways, through openpyxl for values, types and formats,
        // and as raw XML for numbers written with a comma. It prints a single JSON object, which
        // the checks below take apart.
        QProcess reader;
        reader.start(python, {QStringLiteral("-c"), QStringLiteral(R"PY(
import datetime, json, re, sys, zipfile, openpyxl
xml = zipfile.ZipFile(sys.argv[1]).read("xl/worksheets/sheet1.xml").decode()
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
rows = []
for row in sheet.iter_rows(min_row=2):
    rows.append([c.value.isoformat() if isinstance(c.value, datetime.datetime) else c.value for c in row])
print(json.dumps({
    "sheets": book.sheetnames, "title": book.properties.title, "subject": book.properties.subject,
    "creator": book.properties.creator, "freeze": sheet.freeze_panes,
    "header": [c.value for c in sheet[1]], "rows": rows,
    "dates": all(row[3].is_date for row in sheet.iter_rows(min_row=2)),
    "numbers": all(row[4].data_type == "n" and row[5].data_type == "n" for row in sheet.iter_rows(min_row=2)),
    "formats": [sheet.cell(row=2, column=c).number_format for c in range(4, 7)],
    "widths": [sheet.column_dimensions[c].width for c in "ABCDEF"],
    "commas": re.findall(r'<v>[^<]*,[^<]*</v>|"[0-9]+,[0-9]+"', xml)}))
)PY"), path});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
        QCOMPARE(book.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Report")});
        QCOMPARE(book.value(QStringLiteral("title")).toString(), QStringLiteral("Report"));
        QCOMPARE(book.value(QStringLiteral("subject")).toString(), QStringLiteral("Report"));
        QCOMPARE(book.value(QStringLiteral("creator")).toString(), QStringLiteral("preembarque"));
        // Freezing at A2 keeps the rows above it in place, which is just the header row.
        QCOMPARE(book.value(QStringLiteral("freeze")).toString(), QStringLiteral("A2"));
        QCOMPARE(book.value(QStringLiteral("header")).toArray(),
                 (QJsonArray{"Produto", "Registros Analisados", "No. Código de Rastreabilidade", "Data de Produção", "No. de Volumes",
                             "Peso Líquido"}));
        // Decimal commas in the XML would make the numbers unreadable for a spreadsheet program.
        // The list must be empty under both locales, which is the point of running the test twice.
        QCOMPARE(book.value(QStringLiteral("commas")).toArray(), QJsonArray());
        QVERIFY(book.value(QStringLiteral("dates")).toBool());
        QVERIFY(book.value(QStringLiteral("numbers")).toBool());
        // Columns D to F of the first data row: production date, number of boxes and weight.
        QCOMPARE(book.value(QStringLiteral("formats")).toArray(), (QJsonArray{"dd/mm/yyyy", "#,##0", "#,##0.000"}));

        // The expected values come from the pipeline that feeds the printed sheet, so spreadsheet
        // and paper are held to the same rows in the same order.
        const ReportPipeline& report = m_sheet->ppRelatorio.pipeline();
        const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), report.rowCount());
        double boxes = 0, weight = 0, sheetBoxes = 0, sheetWeight = 0;
        int longestCode = 0;
        for (int r = 0; r < report.rowCount(); ++r) {
            const QJsonArray row = rows[r].toArray();
            QCOMPARE(row[0].toString(), report.valueAt(r, QStringLiteral("DESCRICAO_PRODUTO")).toString());
            QCOMPARE(row[1].toString(), report.valueAt(r, QStringLiteral("DESCRICAO_TIPO")).toString());
            const QString code = report.valueAt(r, QStringLiteral("CODIGO_RASTREABILIDADE")).toString();
            // openpyxl reads an empty cell as None, which becomes null in JSON and an empty string
            // here, so rows without a code compare equal.
            QCOMPARE(row[2].toString(), code); // a row without a code has an empty cell
            longestCode = std::max(longestCode, int(code.size()));
            // Nineteen characters are the length of 2024-03-05T00:00:00. Cutting there drops a
            // time zone suffix that Qt may add and Python's text does not have.
            QCOMPARE(row[3].toString(), report.valueAt(r, QStringLiteral("DATA_PRODUCAO")).toDateTime().toString(Qt::ISODate).left(19));
            QCOMPARE(row[4].toDouble(), report.valueAt(r, QStringLiteral("QUANTIDADE_CAIXA")).toDouble());
            // The weight the sheet prints, not its binary sum's last digits.
            const double peso = report.valueAt(r, QStringLiteral("PESO")).toDouble();
            // Rounded to three decimals by way of text, which gives the double nearest to the
            // printed number, the same value the cell should hold.
            QCOMPARE(row[5].toDouble(), QString::number(peso, 'f', 3).toDouble());
            boxes += report.valueAt(r, QStringLiteral("QUANTIDADE_CAIXA")).toDouble();
            weight += report.valueAt(r, QStringLiteral("PESO")).toDouble();
            sheetBoxes += row[4].toDouble();
            sheetWeight += row[5].toDouble();
        }
        QCOMPARE(sheetBoxes, boxes);
        // Compared with a relative tolerance, because the cells were rounded one by one while the
        // other sum adds the unrounded weights.
        QVERIFY(qFuzzyCompare(sheetWeight, weight));
        // Columns sized to their texts: the codes show whole.
        QVERIFY(book.value(QStringLiteral("widths")).toArray()[2].toDouble() >= longestCode);
    }

    // A weight summed in binary carries noise in its last digits (74.93600000000003): the cell
    // holds the value the sheet prints, with its three decimals. (The library writes every
    // number with 16 significant digits, so 74.936 reads "74.93600000000001" in the file's
    // text: the nearest double to 74.936 all the same.)
    void spreadsheetWeightsAreThePrintedOnes()
    {
        if (const QByteArray why = Emulation::whyCannotStart("python3 to read the spreadsheet"); !why.isEmpty())
            QSKIP(why.constData());
        Query sums;
        sums.setConnection(m_session.get());
        // Literals with noise far behind the third decimal. They come through a query, a provider
        // and a row set, so they reach the spreadsheet by way of a data set, with no dependence on
        // the report's own rows.
        sums.setSql(QStringLiteral("select 0.30000000000004 peso, 74.93600000000003 total from dual"));
        DataSetProvider provider;
        provider.setDataSet(&sums);
        RowSet rows;
        rows.setProvider(&provider);
        rows.open();
        QVERIFY(rows.value(0).toDouble() != 0.3); // the noise is there to be dropped
        // A bare report without any bands is enough, since the spreadsheet is made from the
        // columns listed here and the pipeline's rows, not from painted pages.
        Report sheet;
        sheet.setDocumentName(QStringLiteral("Pesos"));
        sheet.spreadsheetColumns() = {{QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral("#,##0.000")},
                                      {QStringLiteral("TOTAL"), QStringLiteral("Total"), QStringLiteral("#,##0.000")}};
        sheet.pipeline().setRowSet(&rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pesos.xlsx"));
        XlsxOutput::write(sheet, path);
        QProcess reader;
        // The script turns the values of cells A2 and B2 into floats and prints them with repr,
        // which gives the shortest text that leads back to the same double. Noise surviving in the
        // cell would therefore appear in the output.
        reader.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"PY(
import re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("xl/worksheets/sheet1.xml").decode()
print(" ".join(repr(float(v)) for v in re.findall(r'<c r="[AB]2"[^>]*><v>([^<]*)</v>', xml)))
)PY"), path});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("0.3 74.936"));
    }

    // Written whole or not at all: a workbook that cannot be made leaves the earlier file.
    void aSpreadsheetThatFailsLeavesTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dia.xlsx"));
        QFile earlier(path);
        // Puts a known file at the target path first, closed before the attempt so that its
        // contents are on disk.
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        Report broken;
        broken.setDocumentName(QStringLiteral("Relatório [dia]")); // no worksheet may be called so
        broken.spreadsheetColumns() = {{QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral("#,##0.000")}};
        // The rows and the column are valid, so the sheet name is the only thing that can make the
        // writing fail.
        broken.pipeline().setRowSet(m_data->cds_Relatorio);
        QVERIFY(!errorOf<InOutError>([&] { XlsxOutput::write(broken, path); }).isEmpty());
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        // Hidden files are listed too, so a temporary file left behind by the failed attempt would
        // be noticed, even one starting with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dia.xlsx"});
    }

    // A saved copy is suggested under a name a clerk recognises in a folder: the report, the
    // company, the destination (or all of them) and the day, in Portuguese.
    void fileNameSaysCompanyDestinationAndDay()
    {
        QCOMPARE(m_sheet->ppRelatorio.fileName(), QStringLiteral("Controle Pré-Embarque - FRIGORÍFICO SÃO JOSÉ - Todos os destinos - 05-03-2024"));
        // Only the parameters are bound anew and the report is not loaded again, so the name must
        // follow the bound destination and not the rows.
        m_data->bindReport(1.0, Day, 1.0, 0.0);
        const QString oneDestination = m_sheet->suggestedFileName();
        // Bound back before the comparison, because a failing QCOMPARE leaves the function at once
        // and the tests that follow would then work with a single destination.
        m_data->bindReport(1.0, Day, 0.0, 0.0);
        QCOMPARE(oneDestination, QStringLiteral("Controle Pré-Embarque - FRIGORÍFICO SÃO JOSÉ - UNIÃO EUROPEIA - 05-03-2024"));
    }

    // Products, the report types inside each, and the pages each type block prints on.
    void outlineHoldsProductsTypesAndPages()
    {
        const std::vector<OutlineNode>& outline = m_sheet->ppRelatorio.outline();
        std::vector<OutlineNode> carried;
        // The nodes are also handed out page by page, for outputs that receive pages one at a
        // time. Together they must number as many as the report's own outline.
        for (const ReportPage& page : m_pages.pages())
            carried.insert(carried.end(), page.outline.begin(), page.outline.end());
        QCOMPARE(carried.size(), outline.size());
        QStringList products;
        QMap<QString, QStringList> types;
        QMap<QString, QList<int>> pages; // product and type -> pages
        QString product;
        QString type;
        // The outline is a flat list in reading order, where a node belongs to the nearest one
        // before it with a lower level. Remembering the last product and type seen is therefore
        // enough to place each page node.
        for (const OutlineNode& node : outline) {
            if (node.level == 0) {
                product = node.text;
                products << product;
            } else if (node.level == 1) {
                type = node.text;
                types[product] << type;
            } else {
                QCOMPARE(node.level, 2);
                QCOMPARE(node.text, QStringLiteral("Página %1").arg(node.page));
                pages[product + QLatin1Char('/') + type] << node.page;
            }
            // Nodes number pages from 1 and the recording from 0. Each node, whatever its level,
            // must point at a page that carries its product's header.
            QVERIFY(m_pages.texts(node.page - 1, QStringLiteral("ppDBText6")).contains(product));
        }
        QCOMPARE(products, (QStringList{"ALCATRA", "BIFE", Miudos}));
        for (const QString& p : products)
            QCOMPARE(types[p], TypeNames);
        QCOMPARE(pages[QStringLiteral("ALCATRA/") + TypeNames[0]], (QList<int>{1, 2})); // a block over two pages
        const int bife = pagesOf(QStringLiteral("BIFE")).first() + 1;
        QCOMPARE(pages[QStringLiteral("BIFE/") + TypeNames[0]], QList<int>{bife});
        // The first type node of a product starts where its first row prints, under the product header.
        const auto first = std::find_if(outline.begin(), outline.end(), [](const OutlineNode& n) { return n.level == 1; });
        // Top margin, page header and product header add up to 78.846 mm, the height at which the
        // first detail row begins.
        QCOMPARE(first->topMm, 6.35 + 34.396 + 38.1);
    }

    void tenBlocksInTypeOrderKeptTogether()
    {
        // BIFE: 12 rows a block fit a page, so no block is split and every block starts with its name.
        QStringList names;
        // The names are collected across all pages of the product and compared at the end, so the
        // blocks may be spread over pages in any way as long as their order holds.
        for (int p : pagesOf(QStringLiteral("BIFE"))) {
            const QStringList rows = m_pages.texts(p, QStringLiteral("ppDBText9"));
            const QStringList named = m_pages.texts(p, QStringLiteral("ppDBText14"));
            // With 12 rows for each name on every page, a block split between two pages would
            // upset the count, as would a name printed twice within a block.
            QCOMPARE(rows.size(), 12 * named.size());
            names << named;
        }
        QCOMPARE(names, TypeNames);
    }

    void aBlockContinuedOnANewPageNamesItsTypeAgain()
    {
        const QList<int> alcatra = pagesOf(QStringLiteral("ALCATRA"));
        QStringList firstRows;
        // Takes the first type name on each page. For a page without any, value(0) gives an empty
        // text instead of aborting.
        for (int p : alcatra)
            firstRows << m_pages.texts(p, QStringLiteral("ppDBText14")).value(0);
        QCOMPARE(firstRows.first(), TypeNames[0]);
        QCOMPARE(firstRows.value(1), TypeNames[0]); // the first block goes on over the page
        // Ten types with 50 rows each make 500, so no row is lost or printed twice where a block
        // breaks over a page.
        int rows = 0;
        for (int p : alcatra)
            rows += int(m_pages.texts(p, QStringLiteral("ppDBText9")).size());
        QCOMPARE(rows, 500);
    }

    void rowsOrderedByCodeThenDate()
    {
        const int page = pagesOf(QStringLiteral("BIFE")).first();
        // The first twelve texts are the rows of the first block. Codes and dates are recorded in
        // the same order, so equal indexes belong to one row.
        const QStringList codes = m_pages.texts(page, QStringLiteral("ppDBText9")).mid(0, 12);
        const QStringList dates = m_pages.texts(page, QStringLiteral("ppDBText11")).mid(0, 12);
        // The printed date is turned into ISO form, year first, so that comparing the keys as text
        // also compares the days correctly.
        QStringList keys;
        for (int i = 0; i < 12; ++i)
            keys << codes[i] + QLatin1Char(' ') + QDate::fromString(dates[i], QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate);
        QStringList sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
        // Makes sure that the block really holds both codes, since with a single one the order by
        // code would not be tested.
        QVERIFY(codes.first() != codes.last());
    }

    void numbersUseTheProcessFormat()
    {
        const int page = pagesOf(QStringLiteral("BIFE")).first();
        QCOMPARE(m_pages.texts(page, QStringLiteral("ppDBText7")), QStringList{"12"});
        // The total is one lot of 1500.25 and eleven of 95.5: 1500.25 + 1050.5 = 2550.75, shown
        // with three decimals.
        QCOMPARE(m_pages.texts(page, QStringLiteral("ppDBText10")), QStringList{"2.550,750"});
        QVERIFY(m_pages.texts(page, QStringLiteral("ppDBText13")).contains(QStringLiteral("1.500,250")));
        QVERIFY(m_pages.texts(page, QStringLiteral("ppDBText13")).contains(QStringLiteral("95,500")));
        // The first row belongs to the code that sorts first, 1234/01/03/24, whose lots start on 1
        // February.
        QCOMPARE(m_pages.texts(page, QStringLiteral("ppDBText11")).first(), QStringLiteral("01/02/2024"));
    }

    void footerOnEveryPage()
    {
        for (int p = 0; p < int(m_pages.pages().size()); ++p) {
            QCOMPARE(m_pages.texts(p, QStringLiteral("ppLabel4")), QStringList{"Usuário:"});
            QCOMPARE(m_pages.texts(p, QStringLiteral("ppDBText4")), QStringList{SubstituteFixture::User});
            QCOMPARE(m_pages.texts(p, QStringLiteral("ppSystemVariable3")), QStringList{QStringLiteral("Page %1").arg(p + 1)});
            // The issue time differs from run to run, so only its shape is checked. A missing text
            // becomes an empty one and fails the pattern.
            const QString issued = m_pages.texts(p, QStringLiteral("ppSystemVariable2")).value(0);
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(issued).hasMatch(), qPrintable(issued));
        }
    }

    void layout_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("rect");
        // Page 1: margins 6.35; header 34.396 high; product header below it; footer at the bottom.
        QTest::newRow("grey product line: margin + header + 0.794") << "ppShape22" << 0 << "6.879,41.540,196.057,4.233";
        // The expected text ends after the width, with a comma, so the height, which depends on
        // the installed font, is left open.
        QTest::newRow("code memo's first line (its height is the font's line spacing)") << "ppMemo1" << 0 << "53.181,51.859,149.225,";
        QTest::newRow("first detail row's code: below the 38.1 product header") << "ppDBText9" << 0 << "65.617,79.111,38.100,3.440";
        QTest::newRow("second row, 4.763 further down") << "ppDBText9" << 1 << "65.617,83.874,38.100,3.440";
        QTest::newRow("last vertical grid line of the first row") << "ppLine10" << 0 << "203.465,78.846,0.000,4.763";
        QTest::newRow("footer line at the bottom margin") << "ppLine1" << 0 << "6.350,286.152,197.300,0.000";
        QTest::newRow("page number right-aligned in its box") << "ppSystemVariable3" << 0 << "190.765,286.681,11.113,3.175";
    }

    void layout()
    {
        QFETCH(QString, element);
        QFETCH(int, index);
        QFETCH(QString, rect);
        QStringList found;
        // A description has its fields separated by bars, with the element's name first and the
        // rectangle from the third field on. Including the bar in the comparison keeps ppDBText1
        // from also matching ppDBText10.
        for (const QString& d : m_pages.describe(0)) {
            if (d.startsWith(element + QLatin1Char('|')))
                found << d.section(QLatin1Char('|'), 2);
        }
        // Only the beginning is compared, as more fields may follow the rectangle. A missing
        // element gives an empty text, which fails.
        QVERIFY2(found.value(index).startsWith(rect), qPrintable(found.value(index)));
    }

    void noRowsGiveOneBlankPage()
    {
        // No order ships on the following day, so loading succeeds with no rows at all.
        m_data->bindReport(1.0, Day.addDays(1), 0.0, 0.0);
        m_data->loadReport();
        RecordingOutput empty;
        // An empty report still prints a page, without header or footer, so an output always gets
        // something to show.
        QCOMPARE(m_sheet->run(empty), 1);
        QCOMPARE(int(empty.pages().size()), 1);
        QVERIFY(empty.pages()[0].items.empty());
        // Binds and loads the original day again, because the PDF tests after this one print from
        // the same data.
        m_data->bindReport(1.0, Day, 0.0, 0.0);
        m_data->loadReport();
    }

    void pdfHoldsRealText()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        if (const QByteArray why = Emulation::whyCannotStart("pdftotext"); !why.isEmpty())
            QSKIP(why.constData());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        PdfOutput pdf(path);
        m_sheet->run(pdf);
        // The file is complete only after finish, so it must come before anything reads the PDF.
        pdf.finish();
        QProcess text;
        // Extracts the first page only and writes it to standard output, which the final dash asks
        // for.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        // Finding these texts, accents included, shows that the PDF stores characters and not just
        // the shapes of glyphs, so it can be searched and copied from.
        for (const char* expected : {"FRIGORÍFICO SÃO JOSÉ", "RELATÓRIO DE PRÉ-EMBARQUE", "Códigos de Rastreabilidade:",
                                     "Usuário:", "Emissão:", "Page 1"})
            QVERIFY2(page.contains(QString::fromUtf8(expected)), expected);
    }

    // The PDF's bookmarks, read back: the same tree as the outline, each opening its page.
    void pdfCarriesTheOutlineAsBookmarks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        PdfOutput output(path);
        const int pages = m_sheet->run(output);
        output.finish();
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        // The page count read from the file must equal what run returned, so no page was dropped
        // or added on the way.
        QCOMPARE(int(QPDFPageDocumentHelper(pdf).getAllPages().size()), pages);
        QPDFOutlineDocumentHelper outline(pdf);
        auto titles = [](std::vector<QPDFOutlineObjectHelper> items) {
            QStringList list;
            for (QPDFOutlineObjectHelper& item : items)
                list << QString::fromStdString(item.getTitle());
            return list;
        };
        // The bookmarks are followed down one branch, product, type and page, and compared with
        // the same titles as the outline test expects.
        std::vector<QPDFOutlineObjectHelper> products = outline.getTopLevelOutlines();
        QCOMPARE(titles(products), (QStringList{"ALCATRA", "BIFE", Miudos}));
        std::vector<QPDFOutlineObjectHelper> types = products[0].getKids();
        QCOMPARE(titles(types), TypeNames);
        std::vector<QPDFOutlineObjectHelper> firstBlock = types[0].getKids();
        QCOMPARE(titles(firstBlock), (QStringList{"Página 1", "Página 2"}));
        const QPDFObjectHandle second = QPDFPageDocumentHelper(pdf).getAllPages()[1].getObjectHandle();
        // Object numbers identify a page within the PDF. Equal numbers mean that the bookmark
        // opens this very page, not merely one that looks like it.
        QVERIFY(firstBlock[1].getDestPage().getObjGen() == second.getObjGen());
        const int bife = pagesOf(QStringLiteral("BIFE")).first();
        const QPDFObjectHandle bifePage = QPDFPageDocumentHelper(pdf).getAllPages()[size_t(bife)].getObjectHandle();
        // A product's bookmark must lead to the first page of its group, found here through the
        // recording, whose pages are in the same order.
        QVERIFY(products[1].getDestPage().getObjGen() == bifePage.getObjGen());
    }
};

// QTEST_MAIN creates the application object that fonts and painting need. The moc file is included
// below because a Q_OBJECT class defined in a source file needs its generated code in the same
// unit.
QTEST_MAIN(ReportTest)
#include "tst_report.moc"
