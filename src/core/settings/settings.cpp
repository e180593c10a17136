#include "core/settings/settings.h"

#include "core/settings/inifile.h"

#include <QDir>
#include <QtGlobal>

namespace Settings {

QString databaseKey()
{
    static const QString kDefaultKey = QStringLiteral("plov73");
    if (qEnvironmentVariableIsSet("FIDB_KEY"))
        return qEnvironmentVariable("FIDB_KEY");
    return kDefaultKey;
}

QString mapPlace()
{
    return IniFile::readString(QDir::current().filePath(QStringLiteral("config.ini")),
                               QStringLiteral("setting"), QStringLiteral("place"));
}

} // namespace Settings
