#include "PreEmbarqueReportFetch.h"

#include "BackgroundRun.h"
#include "BufferedCursor.h"
#include "Connection.h"
#include "DatabaseError.h"

#include <QLocale>
#include <algorithm>

namespace {

// Rows read between two progress texts.
constexpr int RowsPerProgress = 500;

std::unique_ptr<DriverCursor> query(Connection& connection, const QString& sql, const BindList& binds)
{
    std::unique_ptr<DriverCursor> cursor = connection.execute(sql, binds);
    if (!cursor)
        throw DatabaseError(QString(), QStringLiteral("A statement of the report returned no result set"));
    return cursor;
}

} // namespace

PreEmbarqueReportFetch::PreEmbarqueReportFetch(QString reportSql, BindList reportBinds, QString codesSql, BindList codesBinds)
    : m_reportSql(std::move(reportSql))
    , m_reportBinds(std::move(reportBinds))
    , m_codesSql(std::move(codesSql))
    , m_codesBinds(std::move(codesBinds))
{
}

PreEmbarqueReportFetch::~PreEmbarqueReportFetch() = default;

void PreEmbarqueReportFetch::run(Connection& connection, BackgroundRun& progress)
{
    const QLocale locale;
    progress.progress(QStringLiteral("Consultando os dados do relatório ..."));
    std::unique_ptr<DriverCursor> cursor = query(connection, m_reportSql, m_reportBinds);
    auto rows = std::make_unique<BufferedCursor>(cursor->columns());
    int productColumn = -1;
    for (size_t i = 0; i < cursor->columns().size(); ++i) {
        if (cursor->columns()[i].name.compare(QLatin1String("SEQUENCIAL_PRODUTO"), Qt::CaseInsensitive) == 0)
            productColumn = int(i);
    }
    std::vector<double> products;
    std::vector<QVariant> row;
    while (!progress.isCancelled() && cursor->fetch(row)) {
        if (productColumn >= 0) {
            const double product = row[size_t(productColumn)].toDouble();
            if (std::find(products.begin(), products.end(), product) == products.end())
                products.push_back(product);
        }
        rows->append(std::move(row));
        if (rows->rowCount() % RowsPerProgress == 0)
            progress.progress(QStringLiteral("Lendo os dados do relatório: %1 linhas ...").arg(locale.toString(rows->rowCount())));
    }
    cursor.reset();
    m_rows = std::move(rows);

    auto product = std::find_if(m_codesBinds.begin(), m_codesBinds.end(),
                                [](const std::pair<QString, QVariant>& b) { return b.first == QLatin1String("sequencial_produto"); });
    for (size_t i = 0; i < products.size() && !progress.isCancelled(); ++i) {
        progress.progress(QStringLiteral("Consultando os códigos de rastreabilidade: produto %1 de %2 ...")
                              .arg(locale.toString(int(i + 1)), locale.toString(int(products.size()))));
        if (product != m_codesBinds.end())
            product->second = products[i];
        std::unique_ptr<DriverCursor> codes = query(connection, m_codesSql, m_codesBinds);
        QStringList list;
        while (codes->fetch(row))
            list << row.at(0).toString();
        m_codes[products[i]] = list;
    }
}

std::unique_ptr<BufferedCursor> PreEmbarqueReportFetch::takeRows()
{
    return std::move(m_rows);
}
