// The connection text a host hands over, as any bytes. Every parameter read has a name without
// "=" and no line break in name or value, no name twice, and written back it reads the same.

#include "ConnectionParams.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLocal8Bit(reinterpret_cast<const char*>(data), int(size));
    const ConnectionParams params = ConnectionParams::parse(text);
    QString written;
    for (size_t i = 0; i < params.items().size(); ++i) {
        const auto& item = params.items()[i];
        const QString& name = item.first;
        const QString& value = item.second;
        FuzzCheck::require(!name.contains(QLatin1Char('=')), "no = in a name", name);
        for (const QString& s : {name, value})
            FuzzCheck::require(!s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n')), "no line break", s);
        for (size_t j = 0; j < i; ++j)
            FuzzCheck::require(params.items()[j].first.compare(name, Qt::CaseInsensitive) != 0, "no name twice", name);
        written += name + QLatin1Char('=') + value + QStringLiteral("\r\n");
    }
    FuzzCheck::require(ConnectionParams::parse(written) == params, "written back, it reads the same", written);
    return 0;
}
