#include "core/directory/directorydatabase.h"

#include <QDir>

ConnectionSettings directoryConnectionSettings(const QString &databasePath, const QString &key)
{
    ConnectionSettings settings;
    settings.databasePath = databasePath;
    settings.key = key;
    settings.clientLibrary = QStringLiteral("db.db");
    return settings;
}

DirectoryDatabase::DirectoryDatabase()
    // The folder that is current now, not the executable's.
    : m_connection(directoryConnectionSettings(QDir::current().filePath(QLatin1String(kFileName))))
{
}
