#include "core/transfer/directorybackup.h"

#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/database/transaction.h"
#include "core/directory/directorycopy.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/serverdirectory.h"
#include "core/transfer/partialfile.h"
#include "core/transfer/transfertarget.h"

#include <QDate>
#include <optional>

namespace DirectoryBackup {

QString defaultFileName(const QDate &date)
{
    return QStringLiteral("fidb-%1.db").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

namespace {

std::function<void(const QString &)> afterCopyHook;

QString firstValue(Connection &connection, const QString &sql)
{
    Statement statement(connection, sql);
    return statement.next() ? statement.text(0) : QString();
}

int spotCount(Connection &connection)
{
    return firstValue(connection, QStringLiteral("select count(*) from fish")).toInt();
}

// A server has no file to copy: its rows go into a new file of the
// program's schema, in one transaction, as one moment's (the caller's read
// transaction on a reader is a snapshot).
void copyFromServer(Connection &server, Connection &copy)
{
    copy.executeScript(ServerDirectory::fileSchema());
    Transaction write(copy);
    DirectoryCopy::copy(server, copy);
    write.commit();
}

} // namespace

int checkedSpotCount(const QString &databasePath, const QString &key)
{
    Connection check(directoryConnectionSettings(databasePath, key));
    const QString integrity = firstValue(check, QStringLiteral("PRAGMA integrity_check"));
    if (integrity != QLatin1String("ok"))
        throw DatabaseError(QStringLiteral("文件没有通过完整性检查"), 0, integrity);
    return spotCount(check);
}

void setAfterCopyForTesting(std::function<void(const QString &)> hook)
{
    afterCopyHook = std::move(hook);
}

int copyInto(Connection &directory, const PartialFile &partial)
{
    const QString &key = directory.settings().key;
    const QString &temporary = partial.path();
    int spotsHere = 0;
    {
        ConnectionSettings settings = directoryConnectionSettings(temporary, key);
        settings.createIfMissing = true;
        Connection copy(settings);
        // The count and the copy are taken in one read transaction: no
        // other program's change can fall between them, and the engine's
        // copy, which would start over after each such change, runs to
        // its end. A writer waits for it meanwhile, as for any reader.
        std::optional<Transaction> read; // rolled back: it only reads
        if (!directory.inTransaction())
            read.emplace(directory);
        spotsHere = spotCount(directory);
        if (directory.isServer())
            copyFromServer(directory, copy);
        else
            directory.copyInto(copy);
    }
    if (afterCopyHook)
        afterCopyHook(temporary);
    const int spotsThere = checkedSpotCount(temporary, key);
    if (spotsThere != spotsHere)
        throw DatabaseError(QStringLiteral("副本中有 %1 处钓场，而钓场库中有 %2 处").arg(spotsThere).arg(spotsHere));
    return spotsThere;
}

int copyTo(Connection &directory, const QString &target)
{
    // Says itself which file it refuses and why.
    TransferTarget::refuseDirectoryInUse(target, directory.settings().databasePath);
    try {
        PartialFile partial(target, PartialFile::Access::OwnerOnly);
        const int spots = copyInto(directory, partial);
        partial.moveIntoPlace();
        return spots;
    } catch (const StoppedOnRequest &) {
        throw;
    } catch (const DatabaseError &error) {
        // The copy is written under a temporary name that means nothing to
        // the user: the message names the file they chose, once, and says why.
        throw error.as(DatabaseError::Kind::BackUp, target);
    }
}

} // namespace DirectoryBackup
