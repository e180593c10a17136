/*
 * Looks the key up anew on each call; a set FIDB_KEY wins, even empty.
 */
#include "app/settings.h"

#include <QtGlobal>

namespace Settings {

QString databaseKey()
{
    static const QString kDefaultKey = QStringLiteral("plov73");
    if (qEnvironmentVariableIsSet("FIDB_KEY"))
        return qEnvironmentVariable("FIDB_KEY");
    return kDefaultKey;
}

} // namespace Settings
