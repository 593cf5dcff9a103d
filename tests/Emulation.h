#pragma once

#include <QByteArray>

// The 32-bit build runs its tests under an emulator (qemu-i386), named to them in
// PREEMBARQUE_EMULATOR. Debian 12's emulator (qemu 7.2) refuses the clone() with CLONE_PIDFD by
// which Qt 5.15's QProcess starts every program, so a test that starts another program (a
// 64-bit helper, or the emulator itself for a 32-bit one) cannot run there.
class Emulation
{
public:
    // Empty where programs start; otherwise the reason to give QSKIP, naming what the test
    // starts. Asked of the emulator once: a newer one that starts programs skips nothing.
    static QByteArray whyCannotStart(const char* program);
};
