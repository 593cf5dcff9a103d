#include "ApplicationErrors.h"

#include "SilentAbort.h"

#include <QApplication>
#include <QMessageBox>

namespace {
ApplicationErrors::ErrorBox& errorBox()
{
    static ApplicationErrors::ErrorBox box;
    return box;
}

ApplicationErrors::ErrorBox& warningBox()
{
    static ApplicationErrors::ErrorBox box;
    return box;
}
} // namespace

QString ApplicationErrors::textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void ApplicationErrors::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const SilentAbort&) {
    } catch (...) {
        showError(textOf(std::current_exception()));
    }
}

void ApplicationErrors::setErrorBox(ErrorBox box)
{
    errorBox() = std::move(box);
}

void ApplicationErrors::showError(const QString& text)
{
    if (errorBox()) {
        errorBox()(text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), text);
}

void ApplicationErrors::setWarningBox(ErrorBox box)
{
    warningBox() = std::move(box);
}

void ApplicationErrors::showWarning(const QString& text)
{
    if (warningBox()) {
        warningBox()(text);
        return;
    }
    QMessageBox::warning(QApplication::activeWindow(), QCoreApplication::applicationName(), text, QMessageBox::Ok);
}
