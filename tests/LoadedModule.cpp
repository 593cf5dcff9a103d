#include "LoadedModule.h"

#include "Connection.h"
#include "PreEmbarqueModule.h"
#include "TGlobal_Library.h"

LoadedModule::LoadedModule(const QByteArray& connectText, const QString& driverName)
{
    PreEmbarqueModule::load();
    if (!driverName.isEmpty())
        Global_Library->DBXConnection->setDriverName(driverName);
    PreEmbarqueModule::synchronise(connectText.constData());
}

LoadedModule::~LoadedModule()
{
    PreEmbarqueModule::unload();
}
