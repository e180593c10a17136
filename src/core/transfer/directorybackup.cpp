#include "core/transfer/directorybackup.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/directory/directorydatabase.h"
#include "core/transfer/directorycheck.h"
#include "core/transfer/partialfile.h"
#include "core/transfer/transfertarget.h"

#include <QDate>

namespace DirectoryBackup {

QString defaultFileName(const QDate &date)
{
    return QStringLiteral("fidb-%1.db").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

int copyTo(Connection &directory, const QString &target)
{
    const QString &key = directory.settings().key;
    TransferTarget::refuseDirectoryInUse(target, directory.settings().databasePath);
    PartialFile partial(target, PartialFile::Access::OwnerOnly);
    const QString &temporary = partial.path();

    const int spotsHere = DirectoryCheck::spotCount(directory);
    {
        ConnectionSettings settings = directoryConnectionSettings(temporary, key);
        settings.createIfMissing = true;
        Connection copy(settings);
        directory.copyInto(copy);
    }
    const int spotsThere = DirectoryCheck::checkedSpotCount(temporary, key);
    if (spotsThere != spotsHere)
        throw DatabaseError(QStringLiteral("The copy holds %1 spots instead of %2.").arg(spotsThere).arg(spotsHere));
    partial.moveIntoPlace();
    return spotsThere;
}

} // namespace DirectoryBackup
