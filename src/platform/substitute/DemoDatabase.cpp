#include "DemoDatabase.h"

#include "DemoFolder.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "SubstituteDatabase.h"
#include "TraceabilityCode.h"

#include <QDateTime>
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
    const char* package; // the short code plants keep: the sheet's box for it holds two letters
    const char* classification;
};

const Product products[] = {
    {101, 5101, "CONTRAFILÉ BOVINO CONGELADO", "CX", "CCO"},
    {102, 5102, "PICANHA BOVINA RESFRIADA", "CX", "CCO"},
    {103, 5103, "ALCATRA COMPLETA BOVINA CONGELADA", "CX", "CCO"},
    {104, 5104, "FILÉ MIGNON BOVINO RESFRIADO", "CX", "CCO"},
    {105, 5105, "COXÃO MOLE BOVINO CONGELADO", "CX", "SCO"},
    {106, 5106, "COXÃO DURO BOVINO CONGELADO", "CX", "SCO"},
    {107, 5107, "PATINHO BOVINO CONGELADO", "CX", "CCO"},
    {108, 5108, "MÚSCULO BOVINO CONGELADO", "CX", "SCO"},
    {109, 5109, "ACÉM BOVINO CONGELADO", "CX", "SCO"},
    {110, 5110, "COSTELA BOVINA CONGELADA", "CX", "CCO"},
    {111, 5111, "CUPIM BOVINO RESFRIADO", "CX", "CCO"},
    {112, 5112, "FRALDINHA BOVINA CONGELADA", "CX", "SCO"},
    {113, 5113, "LAGARTO BOVINO CONGELADO", "CX", "SCO"},
    {114, 5114, "MAMINHA BOVINA RESFRIADA", "CX", "CCO"},
    {115, 5115, "CAPA DE FILÉ BOVINA CONGELADA", "CX", "SCO"},
    {116, 5116, "PEITO BOVINO CONGELADO", "CX", "SCO"},
    {117, 5117, "RABO BOVINO CONGELADO", "SC", "MIU"},
    {118, 5118, "LÍNGUA BOVINA CONGELADA", "SC", "MIU"},
    {119, 5119, "FÍGADO BOVINO CONGELADO", "SC", "MIU"},
    // Two products, one description: the report totals them together.
    {120, 5120, "MIÚDOS BOVINOS CONGELADOS", "SC", "MIU"},
    {121, 5121, "MIÚDOS BOVINOS CONGELADOS", "CX", "MIU"},
    {122, 5122, "SEBO BOVINO INDUSTRIAL", "SC", "IND"},
    // No material row: it drops out of the report.
    {123, 0, "RETALHO BOVINO CONGELADO", "CX", "SCO"},
    {124, 5124, "BOMBOM DE ALCATRA BOVINO RESFRIADO", "CX", "CCO"},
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

constexpr int DestinationCount = int(sizeof destinations / sizeof destinations[0]);

// An order item, kept to deal the boxes out.
struct Item
{
    qint64 id;
    int product; // index in products
    int company;
    bool onDay;
};

// Writes the day's rows, one table or group of tables at a time, inside the caller's
// transaction. The dice are thrown in a fixed order (lots, orders, boxes), so the same seed
// gives the same rows.
class DemoDay
{
public:
    DemoDay(SubstituteDatabase& db, const DemoDatabase::Options& options, DemoDatabase::Summary& summary)
        : m_db(db)
        , m_options(options)
        , m_summary(summary)
        , m_dice(options.seed)
        , m_day(options.date)
    {
    }

    void writeCompanies();
    void writeDestinations();
    void writeProducts();
    void planLots();
    void writeOrders();
    void writeBoxes();
    void writeLabels();

private:
    std::unique_ptr<SqliteStatement> insert(const char* table, int columns);
    static void run(SqliteStatement& st, const std::vector<QVariant>& values);
    void writeOrder(const Company& c, const QDateTime& invoiced, bool onDay);
    void writeOrderItem(const Company& c, bool onDay);
    size_t pickItem(int box, const std::vector<size_t>& dayItems, const std::vector<size_t>& otherItems);
    void writeBox(qint64 boxId, int box, const Item& item, const Company& company);
    static const Company& companyOf(const Item& item);
    void reportProgress(int box);

    SubstituteDatabase& m_db;
    const DemoDatabase::Options& m_options;
    DemoDatabase::Summary& m_summary;
    Dice m_dice;
    const QDate m_day;
    std::vector<std::vector<Lot>> m_lots; // per product, in the order of products
    std::vector<Item> m_items;

    std::unique_ptr<SqliteStatement> m_orderInsert, m_itemInsert, m_salesOrderInsert, m_boxInsert, m_lotInsert;
    qint64 m_orderId = 50001, m_itemId = 700001, m_salesOrderId = 80001;
    bool m_missingDestinationUsed = false;
    // Products the first order of the day always carries, so that every demo day shows them:
    // the two sharing a description, the one without material, and a "CCO" product.
    std::vector<int> m_mustShip = {19, 20, 22, 0};
    int m_lastPercent = -1;
};

std::unique_ptr<SqliteStatement> DemoDay::insert(const char* table, int columns)
{
    QStringList marks;
    for (int i = 1; i <= columns; ++i)
        marks << QStringLiteral("?%1").arg(i);
    return m_db.sqlite().prepare(
        QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(QLatin1String(table), marks.join(QStringLiteral(", "))));
}

void DemoDay::run(SqliteStatement& st, const std::vector<QVariant>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        st.bind(int(i) + 1, values[i]);
    st.step();
    st.reset();
}

// Companies, with the demo login's rights on them.
void DemoDay::writeCompanies()
{
    auto companyInsert = insert("tarvo_fis.empresa", 5);
    for (const Company& c : companies) {
        run(*companyInsert, {c.code, QString::fromUtf8(c.name), QString::fromUtf8(c.city), QLatin1String(c.uf), c.sif});
        if (c.demoRight)
            m_db.grantCompany(QLatin1String(DemoDatabase::DemoUser), c.code);
        m_summary.companies << QStringLiteral("%1 %2 (%3-%4)%5")
                                   .arg(c.code)
                                   .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.city), QLatin1String(c.uf),
                                        c.demoRight ? QString()
                                                    : QStringLiteral(" - no right for %1").arg(QLatin1String(DemoDatabase::DemoUser)));
    }
}

void DemoDay::writeDestinations()
{
    auto destinationInsert = insert("tarvo_pec.destino_abate", 3);
    for (const Destination& d : destinations) {
        run(*destinationInsert, {d.id, QString::fromUtf8(d.name), QLatin1String(d.sigla)});
        m_summary.destinations << QStringLiteral("%1 %2 (%3)").arg(d.id).arg(QString::fromUtf8(d.name), QLatin1String(d.sigla));
    }
}

// Products and their material rows.
void DemoDay::writeProducts()
{
    auto productInsert = insert("tarvo_ven.produto", 5);
    auto materialInsert = insert("tarvo_mat.material", 1);
    for (const Product& p : products) {
        run(*productInsert, {p.id, p.material ? QVariant(p.material) : QVariant(), QString::fromUtf8(p.description),
                             QLatin1String(p.package), QLatin1String(p.classification)});
        if (p.material)
            run(*materialInsert, {p.material});
    }
}

// Production lots: a handful per product, shared by many boxes. Their rows come with the
// boxes and the labels.
void DemoDay::planLots()
{
    m_lots.assign(static_cast<size_t>(ProductCount), {});
    qint64 nextLabel = 300001;
    for (int p = 0; p < ProductCount; ++p) {
        const int count = 3 + m_dice.below(4);
        for (int k = 0; k < count; ++k) {
            Lot lot;
            lot.inHouse = m_dice.chance(70);
            lot.sif = lot.inHouse ? 0 : 5000 + m_dice.below(4000); // 0: the shipping company's own SIF
            lot.production = m_day.addDays(-1 - m_dice.below(15));
            lot.slaughter = m_dice.chance(85) ? lot.production.addDays(-1 - m_dice.below(2)) : QDate();
            lot.printedDate = m_dice.chance(15);
            // The first lot of the first product never got a label.
            lot.label = (p > 0 || k > 0) && m_dice.chance(95) ? nextLabel++ : 0;
            m_lots[size_t(p)].push_back(lot);
        }
    }
}

// Orders, their items and sales orders: each company's orders of the day, one invoiced in the
// afternoon, and one order on the day before and on the day after.
void DemoDay::writeOrders()
{
    m_orderInsert = insert("tarvo_ven.pedido", 3);
    m_itemInsert = insert("tarvo_ven.item_pedido", 4);
    m_salesOrderInsert = insert("tarvo_ven.ordem_venda", 2);
    bool lateOrderMade = false;
    for (const Company& c : companies) {
        for (int k = 0; k < c.orders; ++k) {
            QDateTime invoiced(m_day, QTime(0, 0));
            if (!lateOrderMade && c.demoRight) {
                invoiced.setTime(QTime(14, 35)); // invoiced in the afternoon: not on the report
                lateOrderMade = true;
            } else {
                ++m_summary.orders;
                m_summary.ordersWithRight += c.demoRight ? 1 : 0;
            }
            writeOrder(c, invoiced, invoiced.time() == QTime(0, 0));
        }
        writeOrder(c, QDateTime(m_day.addDays(-1), QTime(0, 0)), false);
        writeOrder(c, QDateTime(m_day.addDays(1), QTime(0, 0)), false);
    }
}

void DemoDay::writeOrder(const Company& c, const QDateTime& invoiced, bool onDay)
{
    run(*m_orderInsert, {m_orderId, c.code, stamp(invoiced)});
    const int itemCount = 2 + m_dice.below(5);
    for (int k = 0; k < itemCount; ++k)
        writeOrderItem(c, onDay);
    ++m_orderId;
}

void DemoDay::writeOrderItem(const Company& c, bool onDay)
{
    int product = m_dice.below(ProductCount);
    if (onDay && !m_mustShip.empty()) {
        product = m_mustShip.back();
        m_mustShip.pop_back();
    }
    int destination = destinations[m_dice.below(DestinationCount)].id;
    if (onDay && !m_missingDestinationUsed && c.demoRight) {
        destination = MissingDestination;
        m_missingDestinationUsed = true;
    }
    QVariant salesOrder;
    if (m_dice.chance(40)) {
        // The sales order's destination wins over the item's; some sales orders have none.
        const QVariant salesDestination = m_dice.chance(80) ? QVariant(destinations[m_dice.below(DestinationCount)].id) : QVariant();
        run(*m_salesOrderInsert, {m_salesOrderId, salesDestination});
        salesOrder = m_salesOrderId++;
    }
    run(*m_itemInsert, {m_itemId, m_orderId, salesOrder, destination});
    m_items.push_back({m_itemId, product, c.code, onDay});
    ++m_itemId;
}

// The boxes and their lot rows: nine in ten on the shipping day, the rest on the days around it.
void DemoDay::writeBoxes()
{
    m_boxInsert = insert("tarvo_ven.item_pedido_lote", 5);
    m_lotInsert = insert("tarvo_pcp.lote_entrada", 7);
    std::vector<size_t> dayItems, otherItems;
    for (size_t i = 0; i < m_items.size(); ++i)
        (m_items[i].onDay ? dayItems : otherItems).push_back(i);
    qint64 boxId = 9000001;
    for (int b = 0; b < m_options.boxes; ++b) {
        const Item& item = m_items[pickItem(b, dayItems, otherItems)];
        const Company& company = companyOf(item);
        writeBox(boxId, b, item, company);
        if (item.onDay) {
            ++m_summary.boxes;
            m_summary.boxesWithRight += company.demoRight ? 1 : 0;
        }
        ++boxId;
        reportProgress(b);
    }
}

size_t DemoDay::pickItem(int box, const std::vector<size_t>& dayItems, const std::vector<size_t>& otherItems)
{
    const bool onDay = m_dice.below(10) != 0 || otherItems.empty();
    // Every item of the day gets a box before the rest are dealt at random.
    return size_t(box) < dayItems.size() ? dayItems[size_t(box)]
        : onDay                          ? dayItems[size_t(m_dice.below(int(dayItems.size())))]
                                         : otherItems[size_t(m_dice.below(int(otherItems.size())))];
}

const Company& DemoDay::companyOf(const Item& item)
{
    for (const Company& c : companies) {
        if (c.code == item.company)
            return c;
    }
    return companies[0];
}

void DemoDay::writeBox(qint64 boxId, int box, const Item& item, const Company& company)
{
    const std::vector<Lot>& productLots = m_lots[size_t(item.product)];
    const Lot& lot = productLots[size_t(m_dice.below(int(productLots.size())))];
    const double weight = 12.0 + m_dice.below(16000) / 1000.0;
    run(*m_boxInsert, {boxId, item.id, products[item.product].id, stamp(QDateTime(lot.production, QTime(0, 0))), weight});
    // A few boxes have no lot row; the first day box is one of them.
    if (box != 0 && !m_dice.chance(3)) {
        const int sif = lot.sif ? lot.sif : company.sif;
        const QVariant slaughter = lot.slaughter.isValid() ? QVariant(stamp(QDateTime(lot.slaughter, QTime(0, 0)))) : QVariant();
        const QVariant printed = lot.printedDate ? QVariant(stamp(QDateTime(lot.production, QTime(0, 0)))) : QVariant();
        run(*m_lotInsert, {boxId, lot.label ? QVariant(lot.label) : QVariant(), printed, lot.inHouse ? 1 : 0, sif, slaughter,
                           stamp(QDateTime(lot.production, QTime(0, 0)))});
    }
}

void DemoDay::reportProgress(int box)
{
    const int percent = m_options.boxes ? int(qint64(box + 1) * 100 / m_options.boxes) : 100;
    if (m_options.progress && percent / 10 != m_lastPercent / 10) {
        m_options.progress(percent);
        m_lastPercent = percent;
    }
}

// Label records, one per labelled lot, stored in the lot form.
void DemoDay::writeLabels()
{
    auto labelInsert = insert("tarvo_pcp.item_tabela_pcp", 4);
    for (int p = 0; p < ProductCount; ++p) {
        for (const Lot& lot : m_lots[size_t(p)]) {
            if (!lot.label)
                continue;
            const int sif = lot.sif ? lot.sif : companies[0].sif;
            const QDate codeDate = lot.slaughter.isValid() ? lot.slaughter : lot.production;
            run(*labelInsert, {lot.label, companies[0].code, TraceabilityCode::stored(sif, codeDate),
                               stamp(QDateTime(lot.production, QTime(0, 0)))});
        }
    }
}

// The connection text a host hands to the module, and the deployment settings.
void writeConnectionFiles(DemoFolder& folder, const QString& serverName, const QString& driver, const QString& userPassword,
                          const QString& rolePassword)
{
    const QString connect = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=1\r\n")
                                .arg(serverName, QLatin1String(DemoDatabase::DemoUser), userPassword);
    folder.writeSecret(QLatin1String(DemoDatabase::ConnectFileName), connect.toLocal8Bit());
    folder.writeSecret(QLatin1String(DemoDatabase::SettingsFileName),
                       QStringLiteral("# Deployment settings of the pre-shipment control module (demo).\n"
                                      "driver = %1\n"
                                      "role_password = %2\n")
                           .arg(driver, rolePassword)
                           .toUtf8());
}

} // namespace

DemoDatabase::Summary DemoDatabase::create(const Options& options)
{
    if (options.boxes < 0)
        throw std::runtime_error("The number of boxes cannot be negative.");
    DemoFolder folder(options.directory);
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static const char mixed[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QString rolePassword = secret(29, alphabet, 36);
    const QString userPassword = secret(16, mixed, 62);
    // The database is closed when fill() returns: only then may it be read or moved.
    const Summary summary = fill(options, folder, userPassword, rolePassword);
    if (options.server.load) {
        options.server.load(folder.stagingPath(QLatin1String(DatabaseFileName)), QLatin1String(DemoUser), userPassword, rolePassword);
        writeConnectionFiles(folder, options.server.name, options.server.driver, userPassword, rolePassword);
    } else {
        writeConnectionFiles(folder, summary.databaseFile, QStringLiteral("substitute"), userPassword, rolePassword);
    }
    folder.commit({QLatin1String(DatabaseFileName), QLatin1String(ConnectFileName), QLatin1String(SettingsFileName)});
    return summary;
}

DemoDatabase::Summary DemoDatabase::fill(const Options& options, DemoFolder& folder, const QString& userPassword,
                                         const QString& rolePassword)
{
    Summary summary;
    summary.date = options.date;
    summary.databaseFile = folder.finalPath(QLatin1String(DatabaseFileName));
    summary.connectFile = folder.finalPath(QLatin1String(ConnectFileName));
    summary.settingsFile = folder.finalPath(QLatin1String(SettingsFileName));

    SubstituteDatabase db = SubstituteDatabase::create(folder.stagingPath(QLatin1String(DatabaseFileName)), rolePassword);
    db.addLogin(QLatin1String(DemoUser), userPassword);
    SqliteDatabase& sql = db.sqlite();
    sql.exec(QStringLiteral("BEGIN"));
    DemoDay day(db, options, summary);
    day.writeCompanies();
    day.writeDestinations();
    day.writeProducts();
    day.planLots();
    day.writeOrders();
    day.writeBoxes();
    day.writeLabels();
    sql.exec(QStringLiteral("COMMIT"));
    sql.exec(QStringLiteral("ANALYZE"));
    return summary;
}
