#include "core/directory/directorydatabase.h"

#include "core/database/pagecache.h"

#include <QDir>

ConnectionSettings directoryConnectionSettings(const QString &databasePath, const QString &key)
{
    ConnectionSettings settings;
    settings.databasePath = databasePath;
    settings.key = key;
    settings.clientLibrary = QStringLiteral("db.db");
    // The directory's connection lives as long as the program: moving
    // between regions of a large directory reads the same pages again.
    settings.pageCacheBudgetBytes = PageCache::defaultBudgetBytes();
    return settings;
}

DirectoryDatabase::DirectoryDatabase()
    // The folder that is current now, not the executable's.
    : m_connection(directoryConnectionSettings(QDir::current().filePath(QLatin1String(kFileName))))
{
}
