#include "ApplicationErrors.h"

#include "Interaction.h"
#include "SilentAbort.h"

QString ApplicationErrors::textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void ApplicationErrors::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const SilentAbort&) {
    } catch (...) {
        // Showing the box must not throw either: a handler's failure never reaches Qt.
        try {
            Interaction::current().error(nullptr, textOf(std::current_exception()));
        } catch (...) {
        }
    }
}
