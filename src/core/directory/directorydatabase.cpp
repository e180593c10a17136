/*
 * Puts the file path, the key and the client library's name into connection settings and builds
 * the long-lived connection from them, with the path taken from the current folder.
 */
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

DirectoryDatabase::DirectoryDatabase(const QString &key) : m_connection(directoryConnectionSettings(currentPath(), key))
{
}

QString DirectoryDatabase::currentPath()
{
    return QDir::current().filePath(QLatin1String(kFileName));
}
