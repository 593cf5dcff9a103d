#include "PreEmbarqueReport.h"

#include "PreEmbarqueReportData.h"
#include "Query.h"
#include "RowSet.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>

namespace {

using Kind = ReportElement::Kind;
const QString Arial = QStringLiteral("Arial");
// Text heights of the layout by font size.
double textHeight(double points)
{
    return points >= 12 ? 4.763 : points >= 10 ? 3.969 : points >= 9 ? 3.572 : 3.175;
}

ReportElement& label(ReportBand& band, const QString& name, double left, double top, double width, double points,
                     const QString& text, int alignment = Qt::AlignLeft, bool bold = false)
{
    return band.add(Kind::Label, name, QRectF(left, top, width, textHeight(points))).font(Arial, points, bold).align(alignment).text(text);
}

ReportElement& dbText(ReportBand& band, const QString& name, double left, double top, double width, double points,
                      const QString& field, int alignment = Qt::AlignLeft, bool bold = false)
{
    return band.add(Kind::DBText, name, QRectF(left, top, width, textHeight(points))).font(Arial, points, bold).align(alignment).field(field);
}

ReportElement& box(ReportBand& band, const QString& name, double left, double top, double width, double height)
{
    return band.add(Kind::Shape, name, QRectF(left, top, width, height));
}

ReportElement& line(ReportBand& band, const QString& name, double x1, double y1, double x2, double y2)
{
    return band.add(Kind::Line, name, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

} // namespace

PreEmbarqueReport::PreEmbarqueReport(PreEmbarqueReportData* data, QObject* parent)
    : QObject(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("ppRelatorio"));
    buildLayout();
    ppMemo1 = ppRelatorio.element(QStringLiteral("ppMemo1"));
    ppDBText14 = ppRelatorio.element(QStringLiteral("ppDBText14"));
    ppRelatorio.pipeline().setRowSet(data->cds_Relatorio);
    ppRelatorio.group(0).header->beforePrint = [this] { ppGroupHeaderBand1BeforePrint(this); };
    ppRelatorio.group(1).header->afterPrint = [this] { ppGroupHeaderBand2AfterPrint(this); };
    ppRelatorio.detail().afterPrint = [this] { ppDetailBand1AfterPrint(this); };
}

void PreEmbarqueReport::buildLayout()
{
    Report& r = ppRelatorio;
    r.setPage(210, 297, 6.35);
    const int centre = Qt::AlignHCenter;
    const int right = Qt::AlignRight;

    ReportBand& header = r.header();
    header.setHeight(34.396);
    dbText(header, QStringLiteral("ppDBText1"), 0.529, 3.175, 196.057, 12, QStringLiteral("ESTABELECIMENTO"), centre, true);
    dbText(header, QStringLiteral("ppDBText2"), 0.529, 8.202, 196.057, 10, QStringLiteral("LOCALIZACAO"), centre);
    dbText(header, QStringLiteral("ppDBText3"), 0.529, 12.965, 196.057, 10, QStringLiteral("SIF"), centre);
    label(header, QStringLiteral("ppLabel7"), 0.529, 21.431, 196.586, 10,
          QStringLiteral("RELATÓRIO DE PRÉ-EMBARQUE DE CARNE FRESCA EXPORTADA PARA OS ESTADOS-MEMBROS DA "), centre)
        .autoSize(false);
    dbText(header, QStringLiteral("ppDBText8"), 0.529, 25.665, 196.586, 10, QStringLiteral("TITULO_RELATORIO"), centre);

    ReportGroup& product = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("DESCRICAO_PRODUTO"), 38.1, 0);
    product.newPage = true;
    product.reprintHeader = true;
    product.outline = true;
    ReportBand& ph = *product.header;
    box(ph, QStringLiteral("ppShape26"), 0, 0.265, 197.3, 5.292);
    box(ph, QStringLiteral("ppShape1"), 0, 5.292, 197.3, 5.292);
    label(ph, QStringLiteral("ppLabel3"), 1.323, 5.821, 13.758, 10, QStringLiteral("Volume: "));
    dbText(ph, QStringLiteral("ppDBText7"), 19.05, 5.821, 22.49, 10, QStringLiteral("QUANTIDADE_CAIXA_TOTAL"), right).format(QStringLiteral(",0"));
    box(ph, QStringLiteral("ppShape2"), 0, 10.319, 197.3, 13.494);
    label(ph, QStringLiteral("ppLabel5"), 1.323, 10.848, 44.979, 10, QStringLiteral("Códigos de Rastreabilidade: "));
    box(ph, QStringLiteral("ppShape3"), 0, 23.548, 197.3, 5.292);
    label(ph, QStringLiteral("ppLabel6"), 1.323, 24.077, 37.042, 10, QStringLiteral("Revisão dos Registros: "));
    ph.add(Kind::Label, QStringLiteral("ppLabel8"), QRectF(77.258, 5.821, 6.054, 4.022)).font(Arial, 10).text(QStringLiteral("Kgs"));
    dbText(ph, QStringLiteral("ppDBText10"), 53.975, 5.821, 22.49, 10, QStringLiteral("PESO_TOTAL"), right).format(QStringLiteral("#,##0.000"));

    // The column headings: each box, then its captions. The captions' size and alignment are not
    // in the design; they are centred in their boxes at 9 pt, the largest size at which
    // "Registros Analisados" and "Conferência" fit their boxes in Arial.
    struct Heading
    {
        const char* box;
        double left, width;
        const char* first;
        const char* firstLabel;
        const char* second;
        const char* secondLabel;
        double captionLeft, captionWidth;
    };
    const Heading headings[] = {
        {"ppShape5", 58.473, 39.158, "No. Código de", "ppLabel10", "Rastreabilidade", "ppLabel11", 61.913, 31.221},
        {"ppShape6", 97.367, 17.992, "Data de", "ppLabel12", "Produção", "ppLabel13", 97.896, 16.669},
        {"ppShape7", 115.094, 19.05, "No. de", "ppLabel14", "Volumes", "ppLabel15", 115.623, 17.727},
        {"ppShape8", 133.879, 19.05, "Peso", "ppLabel16", "Líquido", "ppLabel17", 134.409, 17.727},
        {"ppShape9", 152.665, 19.844, "Resultado", "ppLabel18", "Conferência", "ppLabel19", 153.194, 18.521},
        {"ppShape10", 172.244, 25.135, "Rubrica Resp.", "ppLabel20", "Revisão", "ppLabel21", 172.773, 24.342},
    };
    box(ph, QStringLiteral("ppShape4"), 0, 28.575, 58.738, 9.525);
    const double captionPoints = 9;
    label(ph, QStringLiteral("ppLabel9"), 15.346, 30.163, 32.978, captionPoints, QStringLiteral("Registros Analisados"), centre);
    for (const Heading& h : headings) {
        box(ph, QLatin1String(h.box), h.left, 28.575, h.width, 9.525);
        label(ph, QLatin1String(h.firstLabel), h.captionLeft, 29.369, h.captionWidth, captionPoints, QString::fromUtf8(h.first), centre);
        label(ph, QLatin1String(h.secondLabel), h.captionLeft, 33.602, h.captionWidth, captionPoints, QString::fromUtf8(h.second), centre);
    }
    box(ph, QStringLiteral("ppShape22"), 0.529, 0.794, 196.057, 4.233).fill(QColor(239, 239, 239)).outline(QColor());
    ph.add(Kind::Label, QStringLiteral("ppLabel1"), QRectF(1.323, 0.529, 15.61, 4.233)).font(Arial, 10, true).text(QStringLiteral("Produto: "));
    dbText(ph, QStringLiteral("ppDBText6"), 18.256, 0.529, 165.365, 10, QStringLiteral("DESCRICAO_PRODUTO"), Qt::AlignLeft, true);
    dbText(ph, QStringLiteral("ppDBText5"), 42.598, 5.821, 7.144, 10, QStringLiteral("ESPECIE_VOLUME"));
    ph.add(Kind::Memo, QStringLiteral("ppMemo1"), QRectF(46.831, 11.113, 149.225, 11.906)).font(Arial, 8);
    label(ph, QStringLiteral("ppLabel23"), 58.738, 23.813, 38.1, 10, QStringLiteral("ssss/dd/mm/yy-OO-O-O"), centre).autoSize(false);

    ReportGroup& type = r.addGroup(QStringLiteral("ppGroup2"), QStringLiteral("DESCRICAO_TIPO"), 0, 0.265);
    type.keepTogether = true;
    type.reprintHeader = true;
    type.outline = true;
    line(*type.footer, QStringLiteral("ppLine11"), 0, 0, 68.263, 0);

    ReportBand& detail = r.detail();
    detail.setHeight(4.763);
    const std::pair<const char*, double> verticals[] = {{"ppLine4", 0},        {"ppLine3", 58.473},  {"ppLine5", 97.367},
                                                        {"ppLine6", 115.094},  {"ppLine7", 133.879}, {"ppLine8", 152.665},
                                                        {"ppLine9", 172.244},  {"ppLine10", 197.115}};
    for (const auto& v : verticals)
        line(detail, QLatin1String(v.first), v.second, 0, v.second, 4.763);
    line(detail, QStringLiteral("ppLine2"), 67.469, 4.763, 197.115, 4.763);
    dbText(detail, QStringLiteral("ppDBText14"), 1.058, 0.265, 52.917, 8, QStringLiteral("DESCRICAO_TIPO"));
    detail.add(Kind::DBText, QStringLiteral("ppDBText9"), QRectF(59.267, 0.265, 38.1, 3.44)).font(Arial, 8).field(QStringLiteral("CODIGO_RASTREABILIDADE"));
    dbText(detail, QStringLiteral("ppDBText11"), 98.954, 0.265, 14.817, 8, QStringLiteral("DATA_PRODUCAO"));
    dbText(detail, QStringLiteral("ppDBText12"), 116.417, 0.265, 15.61, 8, QStringLiteral("QUANTIDADE_CAIXA"), right).format(QStringLiteral(",0"));
    dbText(detail, QStringLiteral("ppDBText13"), 135.202, 0.265, 15.875, 8, QStringLiteral("PESO"), right).format(QStringLiteral("#,##0.000"));

    // A day without boxes prints its one blank page; the viewer says why.
    r.setNoDataText(QStringLiteral("Nenhuma caixa para os filtros escolhidos."));
    // The control table as a spreadsheet: one row per detail row, under the sheet's captions.
    r.spreadsheetColumns() = {
        {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Produto"), QString()},
        {QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Registros Analisados"), QString()},
        {QStringLiteral("CODIGO_RASTREABILIDADE"), QStringLiteral("No. Código de Rastreabilidade"), QString()},
        {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data de Produção"), QString()},
        {QStringLiteral("QUANTIDADE_CAIXA"), QStringLiteral("No. de Volumes"), QStringLiteral(",0")},
        {QStringLiteral("PESO"), QStringLiteral("Peso Líquido"), QStringLiteral("#,##0.000")},
    };

    ReportBand& footer = r.footer();
    footer.setHeight(4.498);
    line(footer, QStringLiteral("ppLine1"), 0, 0, 197.3, 0);
    label(footer, QStringLiteral("ppLabel2"), 0, 0.529, 26.374, 8, QStringLiteral("QUORVANE Software"));
    label(footer, QStringLiteral("ppLabel4"), 54.504, 0.529, 10.583, 8, QStringLiteral("Usuário:"), right);
    dbText(footer, QStringLiteral("ppDBText4"), 65.881, 0.529, 46.038, 8, QStringLiteral("USUARIO"));
    label(footer, QStringLiteral("ppLabel22"), 141.552, 0.529, 11.642, 8, QStringLiteral("Emissão:"));
    footer.add(Kind::SystemVariable, QStringLiteral("ppSystemVariable2"), QRectF(157.957, 0.529, 24.342, 3.175))
        .font(Arial, 8)
        .variable(ReportElement::Variable::DateTime);
    footer.add(Kind::SystemVariable, QStringLiteral("ppSystemVariable3"), QRectF(184.415, 0.529, 11.113, 3.175))
        .font(Arial, 8)
        .align(right)
        .variable(ReportElement::Variable::PageNumber);
}

void PreEmbarqueReport::prepareRun()
{
    m_data->Q_BuscaCodigoRastreabilidade->setParamValue(QStringLiteral("sequencial_produto"), 0.0);
    m_memoProducts.clear();
    ppMemo1->lines().clear();
    ppRelatorio.setFileName(suggestedFileName());
}

QString PreEmbarqueReport::suggestedFileName() const
{
    const ReportPipeline& rows = ppRelatorio.pipeline();
    const bool any = rows.rowCount() > 0;
    const double empresa = m_data->Q_Relatorio->paramValue(QStringLiteral("codigo_empresa")).toDouble();
    const double destino = m_data->Q_Relatorio->paramValue(QStringLiteral("id_destino_abate")).toDouble();
    const QDate day = m_data->Q_Relatorio->paramValue(QStringLiteral("data")).toDateTime().date();
    const QString company = any ? rows.valueAt(0, QStringLiteral("ESTABELECIMENTO")).toString().trimmed()
                                : QStringLiteral("Empresa %1").arg(empresa, 0, 'f', 0);
    // Destination 0 stands for all of them; a run without rows has no destination's name.
    const QString destination = destino == 0 ? QStringLiteral("Todos os destinos")
                                : any        ? rows.valueAt(0, QStringLiteral("TITULO_RELATORIO")).toString().trimmed()
                                             : QStringLiteral("Destino %1").arg(destino, 0, 'f', 0);
    QStringList parts{QStringLiteral("Controle Pré-Embarque"), company, destination};
    if (day.isValid())
        parts << day.toString(QStringLiteral("dd-MM-yyyy"));
    parts.removeAll(QString());
    QString name = parts.join(QStringLiteral(" - "));
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(forbidden, QStringLiteral("-"));
    return name;
}

int PreEmbarqueReport::run(PageSink& sink)
{
    prepareRun();
    m_codeQueries = 0;
    m_codeQueryNs = 0;
    return ppRelatorio.generate(sink);
}

std::vector<double> PreEmbarqueReport::productsOfGroup() const
{
    // The group's rows follow one another: from the current row on while the description stays.
    const ReportPipeline& rows = ppRelatorio.pipeline();
    const QString description = QStringLiteral("DESCRICAO_PRODUTO");
    const QString product = QStringLiteral("SEQUENCIAL_PRODUTO");
    const QVariant groupValue = rows.value(description);
    std::vector<double> products;
    for (int row = rows.position(); row < rows.rowCount() && rows.valueAt(row, description) == groupValue; ++row) {
        const double p = rows.valueAt(row, product).toDouble();
        if (std::find(products.begin(), products.end(), p) == products.end())
            products.push_back(p);
    }
    return products;
}

void PreEmbarqueReport::ppGroupHeaderBand1BeforePrint(QObject*)
{
    const double product = ppRelatorio.pipeline().value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble();
    const double remembered = m_data->Q_BuscaCodigoRastreabilidade->paramValue(QStringLiteral("sequencial_produto")).toDouble();
    // The header printed again on a further page of the same group keeps its codes. The group
    // breaks on the description, which two products may share: the memo then holds the codes
    // of all of them, and a row of any of them on a later page finds its product remembered.
    if (product == remembered || std::find(m_memoProducts.begin(), m_memoProducts.end(), product) != m_memoProducts.end())
        return;
    m_memoProducts = productsOfGroup();
    QStringList codes;
    for (const double p : m_memoProducts) {
        QElapsedTimer timer;
        timer.start();
        codes << m_data->loadCodes(p);
        m_codeQueryNs += timer.nsecsElapsed();
        ++m_codeQueries;
    }
    if (m_memoProducts.size() > 1) {
        // Each code once, in the order one product's list has: ascending, a box without a code last.
        std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) {
            return a.isEmpty() != b.isEmpty() ? b.isEmpty() : a < b;
        });
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    }
    QString text;
    for (const QString& code : codes) {
        if (!text.isEmpty())
            text += QLatin1Char('/');
        text += code;
    }
    ppMemo1->lines() = QStringList{text};
}

void PreEmbarqueReport::ppGroupHeaderBand2AfterPrint(QObject*)
{
    ppDBText14->setVisible(true);
}

void PreEmbarqueReport::ppDetailBand1AfterPrint(QObject*)
{
    ppDBText14->setVisible(false);
}
