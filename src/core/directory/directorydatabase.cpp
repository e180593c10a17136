/*
 * Works out the directory file's path from the process's current folder at each call, whereas a
 * DirectoryDatabase takes it once, when it is constructed.
 */
#include "core/directory/directorydatabase.h"

#include <QDir>
#include <QFileInfo>

ConnectionSettings directoryConnectionSettings(const QString &databasePath, const QString &key)
{
    return ConnectionSettings{databasePath, key};
}

DirectoryDatabase::DirectoryDatabase(const QString &key) : m_connection(directoryConnectionSettings(currentPath(), key))
{
}

QString DirectoryDatabase::currentPath()
{
    return QDir::current().filePath(QLatin1String(kFileName));
}

bool DirectoryDatabase::isCurrentPath(const QString &path)
{
    // Both paths are made absolute and cleaned, so “./fidb.db” matches as well; links are not
    // resolved.
    return !path.isEmpty()
           && QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == QDir::cleanPath(QFileInfo(currentPath()).absoluteFilePath());
}
