#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TGlobal_Library;

// The module's life as the host sees it: what happens while the library loads, the release
// sequence of LibExit, and the error text kept for the host. No exception leaves an export:
// run() catches it and keeps its text.
class PreEmbarqueModule
{
public:
    // Load-time initialisation: the session data module (connections closed), the global search
    // dialog and the multi-select search dialog, the short date format, the traceability API's
    // mapping tables. No database access.
    static void load();
    // LibExit: frees the two search dialogs, then the session data module, then the Qt instance
    // the module made.
    static void release();
    // Unload: frees whatever the host left without LibExit, then the mapping tables.
    static void unload();
    // The process is ending (Windows: ExitProcess, not FreeLibrary): its other threads are gone
    // already, so nothing is released any more.
    static void processEnds();

    // Runs the body of an export: clears the last error, and keeps the text of any error.
    template <typename Body>
    static void run(Body body)
    {
        clearLastError();
        try {
            body();
        } catch (...) {
            keepCurrentError();
        }
    }

    static QByteArray lastError();
    static void clearLastError();

    // The session data module; after LibExit, a new one (as a fresh load would make).
    static TGlobal_Library& library();
    // Ex_F_RControlePreEmbarque: creates the report window. Modal: shows it after the clock check
    // and frees it when it closes; non-modal: shows it and returns at once.
    static void openReport(bool modal);
    // The clock check of the modal window: server and local time at most 3 hours apart.
    static bool clocksAgree(const QDateTime& server, const QDateTime& local);
    // The connection parameter text as DBSyncXE reads it, applied to the main connection.
    static void synchronise(const char* parameters);

private:
    static void createSessionModule();
    // The Qt application instance, then the module-wide objects still missing.
    static void ensureApplication();
    static void createSearchDialogs();
    // LibExit for a host that ends without it, run as the process ends or the library unloads.
    static void releaseOnTheWayOut();
    static void keepCurrentError();

    static bool processEnding;
};
