#pragma once

#include "DatabaseError.h"

#include <QString>
#include <QThread>
#include <functional>
#include <memory>

// The stack of a Windows program's threads, its main thread included: where the module runs.
constexpr unsigned WindowsStackSize = 1024 * 1024;

// What an action gives, or the text of the database error it raises, run on a thread with a
// Windows program's stack. An action that needs more stack ends the test program.
inline QString onWindowsStack(const std::function<QString()>& action)
{
    QString outcome;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            outcome = action();
        } catch (const DatabaseError& e) {
            outcome = e.text();
        }
    }));
    thread->setStackSize(WindowsStackSize);
    thread->start();
    thread->wait();
    return outcome;
}
