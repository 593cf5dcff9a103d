#pragma once

#include "RuntimeDirectory.h"

#include <QApplication>

// The application of a benchmark that shows windows: on Qt's offscreen platform, with a runtime
// folder of its own when the run has none (as root or in CI, so Qt does not warn), and without
// the offscreen platform's warnings.
class BenchWindowApplication
{
public:
    BenchWindowApplication(int& argc, char** argv);

private:
    // Sets the platform and hands argc on: the platform is read when QApplication is made.
    static int& offscreen(int& argc);

    const RuntimeDirectory m_runtimeDirectory;
    QApplication m_application;
};
