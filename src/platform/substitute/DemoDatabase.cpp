#include "DemoDatabase.h"

#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "SubstituteDatabase.h"
#include "TraceabilityCode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>
#include <vector>

namespace {

// A small deterministic generator: the same seed gives the same day on every platform.
class Dice
{
public:
    explicit Dice(quint64 seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
    {
    }
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

struct Company
{
    int code;
    const char* name;
    const char* city;
    const char* uf;
    int sif;
    bool demoRight;
    int orders;
};

const Company companies[] = {
    {1, "FRIGORÍFICO BOM PASTO LTDA", "BARRA DO GARÇAS", "MT", 1234, true, 6},
    {2, "FRIGORÍFICO VALE VERDE S.A.", "ARAGUAÍNA", "TO", 2410, true, 4},
    {3, "CARNES SERRA AZUL LTDA", "PRESIDENTE PRUDENTE", "SP", 3377, false, 2},
    {105, "FRIGORÍFICO PAMPA SUL LTDA", "BAGÉ", "RS", 4521, true, 3},
};

struct Destination
{
    int id;
    const char* name;
    const char* sigla;
};

const Destination destinations[] = {
    {1, "MERCADO INTERNO", "MI"}, {2, "CHINA", "CN"},          {3, "HONG KONG", "HK"},
    {4, "ARÁBIA SAUDITA", "SA"},  {5, "CHILE", "CL"},          {6, "UNIÃO EUROPEIA", "UE"},
    {7, "EGITO", "EG"},           {8, "ESTADOS UNIDOS", "US"},
};
constexpr int MissingDestination = 99;

struct Product
{
    int id;
    int material; // 0: no material row
    const char* description;
    const char* package;
    const char* classification;
};

const Product products[] = {
    {101, 5101, "CONTRAFILÉ BOVINO CONGELADO", "CAIXA", "CCO"},
    {102, 5102, "PICANHA BOVINA RESFRIADA", "CAIXA", "CCO"},
    {103, 5103, "ALCATRA COMPLETA BOVINA CONGELADA", "CAIXA", "CCO"},
    {104, 5104, "FILÉ MIGNON BOVINO RESFRIADO", "CAIXA", "CCO"},
    {105, 5105, "COXÃO MOLE BOVINO CONGELADO", "CAIXA", "SCO"},
    {106, 5106, "COXÃO DURO BOVINO CONGELADO", "CAIXA", "SCO"},
    {107, 5107, "PATINHO BOVINO CONGELADO", "CAIXA", "CCO"},
    {108, 5108, "MÚSCULO BOVINO CONGELADO", "CAIXA", "SCO"},
    {109, 5109, "ACÉM BOVINO CONGELADO", "CAIXA", "SCO"},
    {110, 5110, "COSTELA BOVINA CONGELADA", "CX PAPELAO", "CCO"},
    {111, 5111, "CUPIM BOVINO RESFRIADO", "CAIXA", "CCO"},
    {112, 5112, "FRALDINHA BOVINA CONGELADA", "CAIXA", "SCO"},
    {113, 5113, "LAGARTO BOVINO CONGELADO", "CAIXA", "SCO"},
    {114, 5114, "MAMINHA BOVINA RESFRIADA", "CAIXA", "CCO"},
    {115, 5115, "CAPA DE FILÉ BOVINA CONGELADA", "CAIXA", "SCO"},
    {116, 5116, "PEITO BOVINO CONGELADO", "CAIXA", "SCO"},
    {117, 5117, "RABO BOVINO CONGELADO", "SACO", "MIU"},
    {118, 5118, "LÍNGUA BOVINA CONGELADA", "SACO", "MIU"},
    {119, 5119, "FÍGADO BOVINO CONGELADO", "SACO", "MIU"},
    // Two products, one description: the report totals them together.
    {120, 5120, "MIÚDOS BOVINOS CONGELADOS", "SACO", "MIU"},
    {121, 5121, "MIÚDOS BOVINOS CONGELADOS", "CAIXA", "MIU"},
    {122, 5122, "SEBO BOVINO INDUSTRIAL", "SACO", "IND"},
    // No material row: it drops out of the report.
    {123, 0, "RETALHO BOVINO CONGELADO", "CAIXA", "SCO"},
    {124, 5124, "BOMBOM DE ALCATRA BOVINO RESFRIADO", "CAIXA", "CCO"},
};
constexpr int ProductCount = int(sizeof products / sizeof products[0]);

QString stamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString secret(int length, const char* alphabet, int alphabetSize)
{
    QString s;
    for (int i = 0; i < length; ++i) {
        // A letter first, so that the text also reads as an Oracle identifier.
        const int range = i == 0 ? 26 : alphabetSize;
        s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(range)]);
    }
    return s;
}

void writePrivate(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(content) != content.size() || !file.flush())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

// One production lot of a product: the boxes of a lot share its code inputs.
struct Lot
{
    int sif;
    QDate slaughter; // invalid: not recorded
    QDate production;
    bool inHouse;
    qint64 label;    // 0: no label record
    bool printedDate;
};

} // namespace

DemoDatabase::Summary DemoDatabase::create(const Options& options)
{
    QDir dir(options.directory);
    if (dir.exists() && !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        throw std::runtime_error(QStringLiteral("The folder %1 already holds files; choose an empty or new folder.")
                                     .arg(QDir::toNativeSeparators(dir.absolutePath()))
                                     .toStdString());
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1.").arg(dir.absolutePath()).toStdString());
    if (options.boxes < 0)
        throw std::runtime_error("The number of boxes cannot be negative.");

    Summary summary;
    summary.date = options.date;
    summary.databaseFile = dir.absoluteFilePath(QLatin1String(DatabaseFileName));
    summary.connectFile = dir.absoluteFilePath(QLatin1String(ConnectFileName));
    summary.settingsFile = dir.absoluteFilePath(QStringLiteral("preembarque.conf"));

    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static const char mixed[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QString rolePassword = secret(29, alphabet, 36);
    const QString userPassword = secret(16, mixed, 62);

    SubstituteDatabase db = SubstituteDatabase::create(summary.databaseFile, rolePassword);
    db.addLogin(QLatin1String(DemoUser), userPassword);
    SqliteDatabase& sql = db.sqlite();
    sql.exec(QStringLiteral("BEGIN"));

    auto insert = [&](const char* table, int columns) {
        QStringList marks;
        for (int i = 1; i <= columns; ++i)
            marks << QStringLiteral("?%1").arg(i);
        return sql.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(QLatin1String(table), marks.join(QStringLiteral(", "))));
    };
    auto run = [](SqliteStatement& st, const std::vector<QVariant>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            st.bind(int(i) + 1, values[i]);
        st.step();
        st.reset();
    };

    auto companyInsert = insert("tarvo_fis.empresa", 5);
    for (const Company& c : companies) {
        run(*companyInsert, {c.code, QString::fromUtf8(c.name), QString::fromUtf8(c.city), QLatin1String(c.uf), c.sif});
        if (c.demoRight)
            db.grantCompany(QLatin1String(DemoUser), c.code);
        summary.companies << QStringLiteral("%1 %2 (%3-%4)%5")
                                 .arg(c.code)
                                 .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.city), QLatin1String(c.uf),
                                      c.demoRight ? QString() : QStringLiteral(" - no right for %1").arg(QLatin1String(DemoUser)));
    }
    auto destinationInsert = insert("tarvo_pec.destino_abate", 3);
    for (const Destination& d : destinations) {
        run(*destinationInsert, {d.id, QString::fromUtf8(d.name), QLatin1String(d.sigla)});
        summary.destinations << QStringLiteral("%1 %2 (%3)").arg(d.id).arg(QString::fromUtf8(d.name), QLatin1String(d.sigla));
    }
    auto productInsert = insert("tarvo_ven.produto", 5);
    auto materialInsert = insert("tarvo_mat.material", 1);
    for (const Product& p : products) {
        run(*productInsert, {p.id, p.material ? QVariant(p.material) : QVariant(), QString::fromUtf8(p.description),
                             QLatin1String(p.package), QLatin1String(p.classification)});
        if (p.material)
            run(*materialInsert, {p.material});
    }

    Dice dice(options.seed);
    const QDate day = options.date;

    // Production lots: a handful per product, shared by many boxes.
    auto labelInsert = insert("tarvo_pcp.item_tabela_pcp", 4);
    std::vector<std::vector<Lot>> lots(static_cast<size_t>(ProductCount));
    qint64 nextLabel = 300001;
    for (int p = 0; p < ProductCount; ++p) {
        const int count = 3 + dice.below(4);
        for (int k = 0; k < count; ++k) {
            Lot lot;
            lot.inHouse = dice.chance(70);
            lot.sif = lot.inHouse ? 0 : 5000 + dice.below(4000); // 0: the shipping company's own SIF
            lot.production = day.addDays(-1 - dice.below(15));
            lot.slaughter = dice.chance(85) ? lot.production.addDays(-1 - dice.below(2)) : QDate();
            lot.printedDate = dice.chance(15);
            // The first lot of the first product never got a label.
            lot.label = (p > 0 || k > 0) && dice.chance(95) ? nextLabel++ : 0;
            lots[size_t(p)].push_back(lot);
        }
    }

    auto orderInsert = insert("tarvo_ven.pedido", 3);
    auto itemInsert = insert("tarvo_ven.item_pedido", 4);
    auto salesOrderInsert = insert("tarvo_ven.ordem_venda", 2);
    auto boxInsert = insert("tarvo_ven.item_pedido_lote", 5);
    auto lotInsert = insert("tarvo_pcp.lote_entrada", 7);

    struct Item
    {
        qint64 id;
        int product;
        int company;
        bool onDay;
    };
    std::vector<Item> items;
    qint64 orderId = 50001, itemId = 700001, salesOrderId = 80001;
    bool missingDestinationUsed = false;
    // Products the first order of the day always carries, so that every demo day shows them:
    // the two sharing a description, the one without material, and a "CCO" product.
    std::vector<int> mustShip = {19, 20, 22, 0};
    bool lateOrderMade = false;
    auto addOrder = [&](const Company& c, const QDateTime& invoiced, bool onDay) {
        run(*orderInsert, {orderId, c.code, stamp(invoiced)});
        const int itemCount = 2 + dice.below(5);
        for (int k = 0; k < itemCount; ++k) {
            int product = dice.below(ProductCount);
            if (onDay && !mustShip.empty()) {
                product = mustShip.back();
                mustShip.pop_back();
            }
            int destination = destinations[dice.below(int(sizeof destinations / sizeof destinations[0]))].id;
            if (onDay && !missingDestinationUsed && c.demoRight) {
                destination = MissingDestination;
                missingDestinationUsed = true;
            }
            QVariant salesOrder;
            if (dice.chance(40)) {
                // The sales order's destination wins over the item's; some sales orders have none.
                const QVariant salesDestination = dice.chance(80)
                    ? QVariant(destinations[dice.below(int(sizeof destinations / sizeof destinations[0]))].id)
                    : QVariant();
                run(*salesOrderInsert, {salesOrderId, salesDestination});
                salesOrder = salesOrderId++;
            }
            run(*itemInsert, {itemId, orderId, salesOrder, destination});
            items.push_back({itemId, product, c.code, onDay});
            ++itemId;
        }
        ++orderId;
    };
    for (const Company& c : companies) {
        for (int k = 0; k < c.orders; ++k) {
            QDateTime invoiced(day, QTime(0, 0));
            if (!lateOrderMade && c.demoRight) {
                invoiced.setTime(QTime(14, 35)); // invoiced in the afternoon: not on the report
                lateOrderMade = true;
            } else {
                ++summary.orders;
                summary.ordersWithRight += c.demoRight ? 1 : 0;
            }
            addOrder(c, invoiced, invoiced.time() == QTime(0, 0));
        }
        addOrder(c, QDateTime(day.addDays(-1), QTime(0, 0)), false);
        addOrder(c, QDateTime(day.addDays(1), QTime(0, 0)), false);
    }

    // The boxes: nine in ten on the shipping day, the rest on the days around it.
    std::vector<size_t> dayItems, otherItems;
    for (size_t i = 0; i < items.size(); ++i)
        (items[i].onDay ? dayItems : otherItems).push_back(i);
    qint64 boxId = 9000001;
    int lastPercent = -1;
    for (int b = 0; b < options.boxes; ++b) {
        const bool onDay = dice.below(10) != 0 || otherItems.empty();
        // Every item of the day gets a box before the rest are dealt at random.
        const size_t pick = size_t(b) < dayItems.size() ? dayItems[size_t(b)]
            : onDay                                      ? dayItems[size_t(dice.below(int(dayItems.size())))]
                                                         : otherItems[size_t(dice.below(int(otherItems.size())))];
        const Item& item = items[pick];
        const Company* company = &companies[0];
        for (const Company& c : companies) {
            if (c.code == item.company)
                company = &c;
        }
        const Lot& lot = lots[size_t(item.product)][size_t(dice.below(int(lots[size_t(item.product)].size())))];
        const double weight = 12.0 + dice.below(16000) / 1000.0;
        run(*boxInsert, {boxId, item.id, products[item.product].id, stamp(QDateTime(lot.production, QTime(0, 0))), weight});
        if (item.onDay) {
            ++summary.boxes;
            summary.boxesWithRight += company->demoRight ? 1 : 0;
        }
        // A few boxes have no lot row; the first day box is one of them.
        if (b != 0 && !dice.chance(3)) {
            const int sif = lot.sif ? lot.sif : company->sif;
            const QVariant slaughter = lot.slaughter.isValid() ? QVariant(stamp(QDateTime(lot.slaughter, QTime(0, 0)))) : QVariant();
            const QVariant printed = lot.printedDate ? QVariant(stamp(QDateTime(lot.production, QTime(0, 0)))) : QVariant();
            run(*lotInsert, {boxId, lot.label ? QVariant(lot.label) : QVariant(), printed, lot.inHouse ? 1 : 0, sif, slaughter,
                             stamp(QDateTime(lot.production, QTime(0, 0)))});
        }
        ++boxId;
        const int percent = options.boxes ? int(qint64(b + 1) * 100 / options.boxes) : 100;
        if (options.progress && percent / 10 != lastPercent / 10) {
            options.progress(percent);
            lastPercent = percent;
        }
    }

    // Label records, one per labelled lot, stored in the lot form.
    for (int p = 0; p < ProductCount; ++p) {
        for (const Lot& lot : lots[size_t(p)]) {
            if (!lot.label)
                continue;
            const int sif = lot.sif ? lot.sif : companies[0].sif;
            const QDate codeDate = lot.slaughter.isValid() ? lot.slaughter : lot.production;
            run(*labelInsert, {lot.label, companies[0].code, TraceabilityCode::stored(sif, codeDate),
                               stamp(QDateTime(lot.production, QTime(0, 0)))});
        }
    }
    sql.exec(QStringLiteral("COMMIT"));
    sql.exec(QStringLiteral("ANALYZE"));

    const QString connect = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=1\r\n")
                                .arg(summary.databaseFile, QLatin1String(DemoUser), userPassword);
    writePrivate(summary.connectFile, connect.toLocal8Bit());
    writePrivate(summary.settingsFile,
                 QStringLiteral("# Deployment settings of the pre-shipment control module (demo).\n"
                                "driver = substitute\n"
                                "role_password = %1\n")
                     .arg(rolePassword)
                     .toUtf8());
    return summary;
}
