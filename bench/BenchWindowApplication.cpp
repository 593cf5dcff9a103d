#include "BenchWindowApplication.h"

#include "OffscreenPlatform.h"

BenchWindowApplication::BenchWindowApplication(int& argc, char** argv)
    : m_application(offscreen(argc), argv)
{
    OffscreenPlatform::quiet();
}

int& BenchWindowApplication::offscreen(int& argc)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}
