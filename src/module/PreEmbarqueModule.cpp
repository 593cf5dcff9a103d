#include "PreEmbarqueModule.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "FormatSettings.h"
#include "HostWindow.h"
#include "ModuleApplication.h"
#include "PostgresServer.h"
#include "SubstituteServer.h"
#include "TF_PesquisaGlobal7.h"
#include "TF_PesquisaGlobal7Report.h"
#include "TGlobal_Library.h"
#include "TF_RControlePreEmbarque.h"
#include "Interaction.h"
#include "UMapeamentoDadosParaJSON.h"
#include "UtcDateTime.h"

#include <cstdlib>
#include <exception>
#include <memory>

namespace {

// The text of the last error, reached through a plain pointer that no exit handler destroys:
// a host that ends without LibExit has the module released from its load-time object after the
// function-local statics made later are gone, and that release keeps its own errors here.
QByteArray* lastErrorText = nullptr;

} // namespace

void PreEmbarqueModule::load()
{
    // Nothing to complete for a grid toolkit: the module's grids are Qt's own.
    SubstituteServer::registerDriver();
    PostgresServer::registerDriver();
    createSessionModule();
    createSearchDialogs();
    FormatSettings::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    buildMapeamentos();
}

void PreEmbarqueModule::createSessionModule()
{
    Global_Library = new TGlobal_Library(ModuleApplication::owner());
}

void PreEmbarqueModule::createSearchDialogs()
{
    // Windows need a widget application. A host that runs one gets the dialogs while the
    // library loads; otherwise the module makes its own instance with the first call that shows
    // windows (DBSyncXE), and the dialogs come then, still after the session data module and
    // before any form of the host can call them. Creating the instance while the system loads
    // the library would load the platform's plugins from inside the loader.
    if (!ModuleApplication::hasWindows())
        return;
    Connection* connection = library().DBXConnection;
    if (!F_PesquisaGlobal7) {
        F_PesquisaGlobal7 = new TF_PesquisaGlobal7(connection);
        ModuleApplication::adopt(F_PesquisaGlobal7);
    }
    if (!F_PesquisaGlobal7Report) {
        F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(connection);
        ModuleApplication::adopt(F_PesquisaGlobal7Report);
    }
}

void PreEmbarqueModule::ensureApplication()
{
    ModuleApplication::ensureInstance();
    createSearchDialogs();
    // A host may end without LibExit. The system then destroys static objects in the reverse
    // order of their making, and Qt makes some of its own as its application instance and the
    // module's windows are made and used: a release from the load-time object, made before all
    // of them, would find them gone. Registered again with each call that uses windows, after
    // what the calls before made, the release runs before those are destroyed (the first run
    // releases; the others find nothing left).
    if (ModuleApplication::ownsInstance())
        std::atexit(releaseOnTheWayOut);
}

bool PreEmbarqueModule::processEnding = false;

void PreEmbarqueModule::processEnds()
{
    processEnding = true;
}

void PreEmbarqueModule::releaseOnTheWayOut()
{
    // When a Windows process ends, the system stops its other threads before it tells the
    // libraries, wherever they were: a release would wait for the module's threads and Qt's,
    // which will never answer, and free what they may have held half-changed. The system takes
    // back the windows, sockets and memory itself.
    if (processEnding)
        return;
    run([] { release(); });
}

void PreEmbarqueModule::release()
{
    // Each variable is cleared before the object it named is freed.
    TF_PesquisaGlobal7* global = F_PesquisaGlobal7;
    F_PesquisaGlobal7 = nullptr;
    delete global;
    TF_PesquisaGlobal7Report* report = F_PesquisaGlobal7Report;
    F_PesquisaGlobal7Report = nullptr;
    delete report;
    TGlobal_Library* library = Global_Library;
    Global_Library = nullptr;
    delete library;
    ModuleApplication::release();
}

void PreEmbarqueModule::unload()
{
    if (processEnding)
        return;
    release();
    // The traceability API's vocabulary lives until the library is unloaded, not just to LibExit.
    releaseMapeamentos();
}

TGlobal_Library& PreEmbarqueModule::library()
{
    // A host that loads the library again after LibExit expects it freshly loaded, but the system
    // may have kept the image (and its static state) in memory: start a new session module then.
    if (!Global_Library)
        createSessionModule();
    return *Global_Library;
}

void PreEmbarqueModule::synchronise(const char* parameters)
{
    ensureApplication();
    const ConnectionParams text = ConnectionParams::parse(parameters ? QString::fromLocal8Bit(parameters) : QString());
    Connection* connection = library().DBXConnection;
    // Writing the parameters of an open connection closes it: every hand-over reconnects.
    connection->close();
    connection->setParam(Connection::DatabaseParam, text.value(QStringLiteral("SERVER NAME")));
    connection->setParam(Connection::UserNameParam, text.value(QStringLiteral("USER NAME")));
    connection->setParam(Connection::PasswordParam, text.value(QStringLiteral("PASSWORD")));
    const QString company = text.value(QStringLiteral("DEFAULT COMPANY"));
    if (company.isEmpty())
        connection->removeParam(QStringLiteral("DEFAULT COMPANY"));
    else
        connection->setParam(QStringLiteral("DEFAULT COMPANY"), company);
    connection->open();
}

bool PreEmbarqueModule::clocksAgree(const QDateTime& server, const QDateTime& local)
{
    // 0.125 of a day; exactly 3 hours either way still passes.
    const qint64 limit = 3 * 3600;
    return !(server.addSecs(-limit) > local || server.addSecs(limit) < local);
}

void PreEmbarqueModule::openReport(bool modal)
{
    ensureApplication();
    auto owned = std::make_unique<TF_RControlePreEmbarque>(library().DBXConnection);
    TF_RControlePreEmbarque* form = owned.get();
    if (!modal) {
        HostWindow::ownByHost(form);
        // A window whose show handler failed is not left behind: the host gets the error.
        form->showForHost();
        ModuleApplication::adopt(owned.release());
        F_RControlePreEmbarque = form;
        return;
    }
    ModuleApplication::adopt(form);
    F_RControlePreEmbarque = form;
    const QDateTime server = GetDataHoraServidor();
    const QDateTime now = QDateTime::currentDateTime();
    if (!clocksAgree(server, UtcDateTime::of(now.date(), now.time()))) {
        Interaction::current().warning(nullptr, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    Interaction::current().runModal(form);
}

QByteArray PreEmbarqueModule::lastError()
{
    return lastErrorText ? *lastErrorText : QByteArray();
}

void PreEmbarqueModule::clearLastError()
{
    delete lastErrorText;
    lastErrorText = nullptr;
}

void PreEmbarqueModule::keepCurrentError()
{
    QString text;
    try {
        throw;
    } catch (const DatabaseError& e) {
        text = e.text();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    if (!lastErrorText)
        lastErrorText = new QByteArray;
    *lastErrorText = text.toLocal8Bit();
}
