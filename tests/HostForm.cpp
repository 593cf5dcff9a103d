#include "HostForm.h"

#include <QtTest>

HostForm::HostForm()
{
    setWindowTitle(QStringLiteral("host form"));
    show();
    if (!QTest::qWaitForWindowActive(this))
        qWarning("the host form did not become active");
}

void HostForm::takeActivationBack()
{
    activateWindow();
    if (!QTest::qWaitForWindowActive(this))
        qWarning("the host form did not become active again");
}
