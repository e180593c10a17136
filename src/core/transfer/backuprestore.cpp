#include "core/transfer/backuprestore.h"

#include "core/database/connection.h"
#include "core/database/databasemessages.h"
#include "core/database/statement.h"
#include "core/database/transaction.h"
#include "core/directory/addeddate.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorylayout.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/partialfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace BackupRestore {

namespace {

int countOf(Connection &connection, const QString &table)
{
    Statement statement(connection, QStringLiteral("select count(*) from %1").arg(table));
    return statement.next() ? statement.text(0).toInt() : 0;
}

// What the file on `connection` holds; the dates are read one by one (every
// form a date is written in counts), asking `cancel` every so often.
Contents contentsOn(Connection &connection, const QString &path, const std::atomic_bool *cancel)
{
    Contents contents;
    contents.fileTime = QFileInfo(path).lastModified();
    const Transaction read(connection); // one moment of the file; rolled back
    contents.spots = countOf(connection, QStringLiteral("fish"));
    contents.regions = countOf(connection, QStringLiteral("qy"));
    QDate newest;
    Statement dates(connection, QStringLiteral("select add_time from fish"));
    for (int row = 1; dates.next(); ++row) {
        if (cancel && row % 4096 == 0 && cancel->load())
            throw StoppedOnRequest();
        const QDate date = AddedDate::date(QString::fromUtf8(dates.row().cell(0)));
        if (date.isValid() && (!newest.isValid() || date > newest))
            newest = date;
    }
    if (newest.isValid())
        contents.newestAdded = AddedDate::text(newest);
    return contents;
}

Connection readingConnection(const QString &path, const QString &key)
{
    ConnectionSettings settings = directoryConnectionSettings(path, key);
    settings.readOnly = true;
    return Connection(settings);
}

// The checks a back-up must pass, on the file at `path`: that it opens, the
// directory's tables, its integrity. Throws DatabaseError saying why not;
// StoppedOnRequest when `cancel` is set meanwhile.
void check(const QString &path, const QString &key, const std::atomic_bool *cancel)
{
    Connection connection = readingConnection(path, key);
    connection.setStopCheck([cancel] { return cancel && cancel->load(); });
    const auto damaged = [&path](int engineCode, const QString &detail) {
        return DatabaseError(QStringLiteral("“%1”已损坏，没有通过完整性检查。").arg(QDir::toNativeSeparators(path)),
                             engineCode, detail);
    };
    QString verdict;
    try {
        DirectoryLayout::require(connection);
        Statement integrity(connection, QStringLiteral("PRAGMA integrity_check"));
        verdict = integrity.next() ? integrity.text(0) : QString();
    } catch (const StoppedOnRequest &) {
        throw;
    } catch (const DatabaseError &error) {
        // A page that does not decrypt or parse is damage too; anything
        // else (the file busy, unreadable) is said as it is.
        using Problem = DatabaseMessages::OpenProblem;
        const Problem problem = DatabaseMessages::openProblemOf(error.engineCode());
        if (problem != Problem::Damaged && problem != Problem::NotADatabaseOrWrongKey)
            throw;
        throw damaged(error.engineCode(), error.detail());
    }
    if (verdict != QLatin1String("ok"))
        throw damaged(0, verdict);
}

} // namespace

Contents inspect(const QString &path, const QString &key, const std::atomic_bool *cancel)
{
    check(path, key, cancel);
    Connection connection = readingConnection(path, key);
    connection.setStopCheck([cancel] { return cancel && cancel->load(); });
    return contentsOn(connection, path, cancel);
}

Contents count(const QString &path, const QString &key)
{
    Connection connection = readingConnection(path, key);
    return contentsOn(connection, path, nullptr);
}

QString keptCopyPath(const QString &directoryPath, const QDateTime &when)
{
    const QFileInfo file(directoryPath);
    return file.dir().filePath(QStringLiteral("%1-before-restore-%2.db")
                                   .arg(file.completeBaseName(), when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
}

void run(const Plan &plan, const std::atomic_bool *cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    bool kept = false;
    try {
        // Held from before the kept copy until the back-up is in place.
        Connection holder(directoryConnectionSettings(plan.directoryPath, plan.directoryKey));
        const Transaction held(holder, true);
        {
            Connection directory = readingConnection(plan.directoryPath, plan.directoryKey);
            directory.setStopCheck(cancelled);
            DirectoryBackup::copyTo(directory, plan.keptCopyPath);
            kept = true;
        }
        PartialFile restored(plan.directoryPath, PartialFile::Access::OwnerOnly);
        int spots = 0;
        {
            // The copy passes the engine's integrity check and holds the
            // spots the back-up held as it was copied.
            Connection backup = readingConnection(plan.backupPath, plan.backupKey);
            backup.setStopCheck(cancelled);
            spots = DirectoryBackup::copyInto(backup, restored);
        }
        int regions = 0;
        {
            // And it is still what the user was shown.
            Connection copy = readingConnection(restored.path(), plan.backupKey);
            copy.setStopCheck(cancelled);
            DirectoryLayout::require(copy);
            regions = countOf(copy, QStringLiteral("qy"));
        }
        if (spots != plan.expected.spots || regions != plan.expected.regions)
            throw DatabaseError(QStringLiteral("备份文件在检查之后有了改动（现在有 %1 处钓场、%2 个区域），请重新选择它。")
                                    .arg(spots)
                                    .arg(regions));
        if (cancelled())
            throw StoppedOnRequest();
        // A journal beside the file belongs to the file being replaced:
        // rolled back onto the back-up, it would break it.
        const QByteArray journal = QFile::encodeName(plan.directoryPath + QStringLiteral("-journal"));
        if (::unlink(journal.constData()) != 0 && errno != ENOENT)
            throw DatabaseError(DatabaseError::Kind::Write, plan.directoryPath, 0, errno);
        restored.moveIntoPlace();
    } catch (const DatabaseError &error) {
        if (kept)
            QFile::remove(plan.keptCopyPath);
        if (dynamic_cast<const StoppedOnRequest *>(&error))
            throw;
        throw DatabaseError(QStringLiteral("没有从备份恢复，钓场库保持原样：%1").arg(error.message()), error.engineCode(),
                            error.detail());
    }
}

} // namespace BackupRestore
