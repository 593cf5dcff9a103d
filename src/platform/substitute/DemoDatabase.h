#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class DemoFolder;

// Writes a realistic shipping day into a new folder: the substitute server's database file,
// the connection text a host hands to the module ("connect.txt") and the deployment settings
// ("preembarque.conf"); both of these hold secrets and are readable by their owner only. The
// files appear together once all are complete. The same seed and date give the same data.
//
// The day holds the cases the report must get right: a company the demo login may not work
// with and one whose code exceeds two digits, two products sharing a description, products of
// classification "CCO" with lots produced in-house and bought in, boxes without a lot and lots
// without a label, an order invoiced at a time of day other than midnight, an order item whose
// destination is missing from the destination table and a product without its material row.
class DemoDatabase
{
public:
    static constexpr const char* DatabaseFileName = "preembarque.db";
    static constexpr const char* ConnectFileName = "connect.txt";
    static constexpr const char* SettingsFileName = "preembarque.conf";
    static constexpr const char* DemoUser = "DEMO";

    // A network server that receives the day too; the connection text and the settings then name
    // it instead of the database file, which stays in the folder.
    struct Server
    {
        QString name;   // the connection text's SERVER NAME
        QString driver; // the deployment setting driver
        std::function<void(const QString& databaseFile, const QString& login, const QString& loginPassword,
                           const QString& rolePassword)>
            load;
    };

    struct Options
    {
        QString directory;
        int boxes = 2000;
        quint64 seed = 1;
        QDate date = QDate::currentDate();
        std::function<void(int percent)> progress;
        Server server; // without load: the substitute server's file only
    };

    struct Summary
    {
        QString databaseFile;
        QString connectFile;
        QString settingsFile;
        QDate date;
        QStringList companies;    // "code name (city-UF)", with the demo login's rights noted
        QStringList destinations; // "id name (sigla)"
        int orders = 0;           // invoiced on the date, at midnight
        int boxes = 0;            // on those orders
        int ordersWithRight = 0;  // of those orders, the ones of companies the demo login may work with
        int boxesWithRight = 0;   // and their boxes
    };

    // Throws std::runtime_error when the folder holds files or cannot be written.
    static Summary create(const Options& options);

private:
    static Summary fill(const Options& options, DemoFolder& folder, const QString& userPassword, const QString& rolePassword);
};
