#include "core/settings/settings.h"

#include "core/settings/inifile.h"
#include "core/settings/initialenvironment.h"

#include <QDir>

#include <optional>

namespace Settings {

namespace {
std::optional<QString> keptKey;

QString settingFromCurrentFolder(const QString &key)
{
    return IniFile::readString(QDir::current().filePath(QStringLiteral("config.ini")),
                               QStringLiteral("setting"), key);
}
} // namespace

QString defaultDatabaseKey()
{
    return QStringLiteral("plov73");
}

QString databaseKey()
{
    if (!keptKey) {
        // Out of the environment at once: every process started from here
        // on (the browser's helpers among them) would inherit it, and out of
        // the start-up environment's memory, which /proc shows.
        const QString fromEnvironment = QString::fromLocal8Bit(InitialEnvironment::take("FIDB_KEY"));
        keptKey = fromEnvironment.isEmpty() ? defaultDatabaseKey() : fromEnvironment;
    }
    return *keptKey;
}

void forgetDatabaseKeyForTesting()
{
    keptKey.reset();
}

QString mapPlace()
{
    return settingFromCurrentFolder(QStringLiteral("place"));
}

QString mapAddressTemplate()
{
    return settingFromCurrentFolder(QStringLiteral("mapaddress"));
}

} // namespace Settings
