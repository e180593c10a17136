#include "core/settings/settings.h"

#include "core/settings/inifile.h"

#include <QDir>
#include <QtGlobal>

#include <optional>

namespace Settings {

namespace {
std::optional<QString> &keptKey()
{
    static std::optional<QString> key;
    return key;
}
} // namespace

QString databaseKey()
{
    std::optional<QString> &kept = keptKey();
    if (!kept) {
        static const QString kDefaultKey = QStringLiteral("plov73");
        const QString fromEnvironment = qEnvironmentVariable("FIDB_KEY");
        // Out of the environment at once: every process started from here
        // on (the browser's helpers among them) would inherit it.
        qunsetenv("FIDB_KEY");
        kept = fromEnvironment.isEmpty() ? kDefaultKey : fromEnvironment;
    }
    return *kept;
}

void forgetDatabaseKeyForTesting()
{
    keptKey().reset();
}

namespace {
QString settingFromCurrentFolder(const QString &key)
{
    return IniFile::readString(QDir::current().filePath(QStringLiteral("config.ini")),
                               QStringLiteral("setting"), key);
}
} // namespace

QString mapPlace()
{
    return settingFromCurrentFolder(QStringLiteral("place"));
}

QString mapAddressTemplate()
{
    return settingFromCurrentFolder(QStringLiteral("mapaddress"));
}

} // namespace Settings
