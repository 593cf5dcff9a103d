#include "BenchSupport.h"

#include "DemoDatabase.h"
#include "DeploymentSettings.h"
#include "PreEmbarqueModule.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
double statusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : 0;
}
} // namespace

QString BenchSupport::largeDay(int boxes)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("preembarque-bench-%1").arg(boxes));
    if (QFile::exists(dir + QStringLiteral("/connect.txt")))
        return dir;
    DemoDatabase::Options options;
    options.directory = dir;
    options.boxes = boxes;
    options.date = QDate(2024, 3, 5);
    DemoDatabase::create(options);
    return dir;
}

void BenchSupport::connectToDemo(const QString& dir)
{
    qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(dir + QStringLiteral("/preembarque.conf")));
    QFile connect(dir + QStringLiteral("/connect.txt"));
    if (!connect.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(connect.fileName()));
    const QByteArray text = connect.readAll();
    PreEmbarqueModule::load();
    PreEmbarqueModule::synchronise(text.constData());
}

QString BenchSupport::connectToLargeDay(int boxes)
{
    const QString dir = largeDay(boxes);
    connectToDemo(dir);
    return dir;
}

double BenchSupport::residentMiB()
{
    return statusMiB("VmRSS");
}

double BenchSupport::peakResidentMiB()
{
    return statusMiB("VmHWM");
}
