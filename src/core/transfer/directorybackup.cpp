#include "core/transfer/directorybackup.h"

#include "core/database/transaction.h"
#include "core/database/databaseerror.h"
#include "core/directory/directorydatabase.h"
#include "core/transfer/directorycheck.h"
#include "core/transfer/partialfile.h"
#include "core/transfer/transfertarget.h"

#include <QDate>
#include <QDir>
#include <optional>

namespace DirectoryBackup {

QString defaultFileName(const QDate &date)
{
    return QStringLiteral("fidb-%1.db").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

namespace {

std::function<void(const QString &)> &afterCopyHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// The count and the copy are taken in one read transaction: no other
// program's change can fall between them, and the engine's copy, which
// would start over after each such change, runs to its end. A writer waits
// for it meanwhile, as for any reader.
int copyInOneRead(Connection &directory, Connection &copy)
{
    std::optional<Transaction> read; // rolled back: it only reads
    if (!directory.inTransaction())
        read.emplace(directory);
    const int spots = DirectoryCheck::spotCount(directory);
    directory.copyInto(copy);
    return spots;
}

int copy(Connection &directory, const QString &target)
{
    const QString &key = directory.settings().key;
    PartialFile partial(target, PartialFile::Access::OwnerOnly);
    const QString &temporary = partial.path();

    int spotsHere = 0;
    {
        ConnectionSettings settings = directoryConnectionSettings(temporary, key);
        settings.createIfMissing = true;
        Connection copy(settings);
        spotsHere = copyInOneRead(directory, copy);
    }
    if (afterCopyHook())
        afterCopyHook()(temporary);
    const int spotsThere = DirectoryCheck::checkedSpotCount(temporary, key);
    if (spotsThere != spotsHere)
        throw DatabaseError(QStringLiteral("副本中有 %1 处钓场，而钓场库中有 %2 处").arg(spotsThere).arg(spotsHere));
    partial.moveIntoPlace();
    return spotsThere;
}

} // namespace

void setAfterCopyForTesting(std::function<void(const QString &)> hook)
{
    afterCopyHook() = std::move(hook);
}

int copyTo(Connection &directory, const QString &target)
{
    // Says itself which file it refuses and why.
    TransferTarget::refuseDirectoryInUse(target, directory.settings().databasePath);
    try {
        return copy(directory, target);
    } catch (const StatementCancelled &) {
        throw;
    } catch (const DatabaseError &error) {
        // The copy is written under a temporary name that means nothing to
        // the user: the message names the file they chose, once, and says why.
        throw error.as(DatabaseError::Kind::BackUp, target);
    }
}

} // namespace DirectoryBackup
