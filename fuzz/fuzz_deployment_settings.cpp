// The deployment settings file, as any bytes. Reading it, and asking it for the role password,
// either succeed or fail with an error built from the messages' own words, the file's name and
// line numbers only: never a piece of the file, which may be the password.

#include "DeploymentSettings.h"
#include "FuzzCheck.h"
#include "SettingsError.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString Source = QStringLiteral("/etc/preembarque/fuzz.conf");

void checkMessage(const char* what, const QByteArray& input)
{
    static const QSet<QString> vocabulary = {
        "Line", "of", "the", "settings", "file", "is", "not", "form", "name", "value", "names", "no", "known", "setting", "are",
        "driver", "odbc_driver", "and", "role_password", "The", "in", "empty", "missing", "from", "required", "upper", "case",
        "letters", "digits", "connect_timeout", "statement_timeout", "a", "timeout", "whole", "number", "seconds", "to"};
    static const QRegularExpression word(QStringLiteral("[^\\s.,;:()=\\-/]+"));
    QString message = QString::fromUtf8(what);
    message.remove(Source);
    auto words = word.globalMatch(message);
    while (words.hasNext()) {
        const QString w = words.next().captured();
        bool isNumber = false;
        w.toLongLong(&isNumber);
        FuzzCheck::require(isNumber || vocabulary.contains(w), "an error quotes nothing from the file",
                           QString::fromUtf8(what) + QStringLiteral("\nword: ") + w + QStringLiteral("\ninput: ")
                               + QString::fromUtf8(input));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    try {
        const DeploymentSettings settings = DeploymentSettings::parse(input, Source);
        try {
            const QString password = settings.rolePassword();
            FuzzCheck::require(DeploymentSettings::isValidRolePassword(password), "a password given is of its form", password);
        } catch (const SettingsError& e) {
            checkMessage(e.what(), input);
        }
    } catch (const SettingsError& e) {
        checkMessage(e.what(), input);
    }
    return 0;
}
