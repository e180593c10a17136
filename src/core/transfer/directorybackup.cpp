#include "core/transfer/directorybackup.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/directory/directorydatabase.h"
#include "core/transfer/partialfile.h"

#include <QDate>

namespace DirectoryBackup {

namespace {

QString firstValue(Connection &connection, const QString &sql)
{
    Statement statement(connection, sql);
    return statement.next() ? statement.text(0) : QString();
}

} // namespace

QString defaultFileName(const QDate &date)
{
    return QStringLiteral("fidb-%1.db").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

int copyTo(Connection &directory, const QString &target)
{
    const QString &key = directory.settings().key;
    PartialFile partial(target);
    const QString &temporary = partial.path();

    const int spotsHere = firstValue(directory, QStringLiteral("select count(*) from fish")).toInt();
    {
        ConnectionSettings settings = directoryConnectionSettings(temporary, key);
        settings.createIfMissing = true;
        Connection copy(settings);
        directory.copyInto(copy);
    }
    int spotsThere = 0;
    {
        Connection check(directoryConnectionSettings(temporary, key));
        const QString integrity = firstValue(check, QStringLiteral("PRAGMA integrity_check"));
        if (integrity != QLatin1String("ok"))
            throw DatabaseError(QStringLiteral("The copy failed its integrity check: %1").arg(integrity));
        spotsThere = firstValue(check, QStringLiteral("select count(*) from fish")).toInt();
    }
    if (spotsThere != spotsHere)
        throw DatabaseError(QStringLiteral("The copy holds %1 spots instead of %2.").arg(spotsThere).arg(spotsHere));
    partial.moveIntoPlace();
    return spotsThere;
}

} // namespace DirectoryBackup
