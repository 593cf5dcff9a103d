#include "Emulation.h"

#include <QProcess>

namespace {

bool programsStart()
{
    static const bool start = [] {
        QProcess probe;
        probe.start(QStringLiteral("true"), QStringList());
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }();
    return start;
}

} // namespace

QByteArray Emulation::whyCannotStart(const char* program)
{
    const QByteArray emulator = qgetenv("PREEMBARQUE_EMULATOR");
    if (emulator.isEmpty() || programsStart())
        return QByteArray();
    return QByteArray("starts ") + program + ", and under " + emulator
           + " no program starts: the emulator refuses the clone() with CLONE_PIDFD by which QProcess starts one";
}
