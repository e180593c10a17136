#include "core/passphrase/directoryrekey.h"

#include "core/database/connection.h"
#include "core/directory/directorydatabase.h"
#include "core/passphrase/keyprobe.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/partialfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>

#include <cerrno>
#include <map>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// How long the re-key waits for a reader of the file to finish before it
// gives up (and changes nothing).
constexpr int kBusyWaitMs = 5000;

using Outcome = DirectoryRekey::Failed::Outcome;

// Empty when the disk beside the file has room for a journal as large as the
// file, which rewriting every page of it needs; else why not, as a clause
// ("磁盘已满，……"). The room is tried by reserving it in an unnamed file in
// the same folder, which leaves nothing behind; where the file system cannot
// tell that way, by the space it says is free.
std::optional<QString> journalRoomShortage(const QString &databasePath)
{
    const QFileInfo file(databasePath);
    // Every page with a few bytes each, after a header of up to a sector.
    const qint64 needed = file.size() + file.size() / 64 + 64 * 1024;
    int refusal = -1;
    const int fd = ::open(QFile::encodeName(file.absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        refusal = ::posix_fallocate(fd, 0, off_t(needed));
        ::close(fd);
    }
    if (refusal == 0)
        return std::nullopt;
    // A limit on how large a file may grow (EFBIG) leaves no room all the same.
    const QStorageInfo disk(file.absolutePath());
    if (refusal == ENOSPC || refusal == EDQUOT || refusal == EFBIG
        || (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed))
        return QStringLiteral("磁盘已满，修改密钥时需要约 %1 MB 的空余空间").arg((needed + (1 << 20) - 1) >> 20);
    return std::nullopt;
}

} // namespace

DirectoryRekey::DirectoryRekey(QString databasePath, QString currentKey, QString newKey)
    : m_path(QFileInfo(databasePath).absoluteFilePath()),
      m_currentKey(std::move(currentKey)),
      m_newKey(std::move(newKey))
{
    const QFileInfo file(m_path);
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    m_backupPath = file.dir().filePath(QStringLiteral("%1-before-rekey-%2.db").arg(file.completeBaseName(), when));
}

int DirectoryRekey::run(const std::atomic_bool *cancel)
{
    if (m_newKey.isEmpty())
        throw Failed(Outcome::NotStarted, QStringLiteral("新密钥是空的。"), {});
    if (m_newKey == m_currentKey)
        throw Failed(Outcome::NotStarted, QStringLiteral("新密钥与正在使用的密钥相同。"), {});
    const KeyProbe::Result current = KeyProbe::check(m_path, m_currentKey);
    if (current.verdict == KeyProbe::Verdict::WrongKey)
        throw Failed(Outcome::CurrentKeyWrong, QStringLiteral("当前密钥打不开这个文件。"), {});
    if (current.verdict == KeyProbe::Verdict::Unusable || current.verdict == KeyProbe::Verdict::Busy)
        throw Failed(Outcome::NotStarted, current.message, {});

    // The file's write lock is held from before the back-up until the
    // re-key commits: no other program's change can fall between the copy
    // and the re-key, so the spots the back-up counted are those the
    // re-keyed file must hold. Readers (the back-up's own connection) still
    // get in.
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    Connection holder(directoryConnectionSettings(m_path, m_currentKey));
    int spotsBefore = 0;
    bool backupMade = false;
    try {
        holder.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
        ConnectionSettings reading = directoryConnectionSettings(m_path, m_currentKey);
        reading.readOnly = true;
        Connection source(reading);
        source.setStopCheck(cancelled);
        spotsBefore = DirectoryBackup::copyTo(source, m_backupPath);
        backupMade = true;
        if (m_beforeRekey)
            m_beforeRekey();
        if (cancelled())
            throw StoppedOnRequest();
    } catch (const DatabaseError &error) {
        holder.close();
        if (backupMade)
            QFile::remove(m_backupPath);
        if (dynamic_cast<const StoppedOnRequest *>(&error))
            throw;
        throw Failed(Outcome::NotStarted, error.message(), {});
    }
    try {
        rekeyOn(holder, m_newKey);
        if (m_afterRekey)
            m_afterRekey();
        const int spotsAfter = DirectoryBackup::checkedSpotCount(m_path, m_newKey);
        if (spotsAfter != spotsBefore)
            throw DatabaseError(QStringLiteral("换了密钥的文件中有 %1 处钓场，而原来有 %2 处。")
                                    .arg(spotsAfter)
                                    .arg(spotsBefore));
    } catch (const std::exception &error) {
        const QString reason = QString::fromUtf8(error.what());
        throw Failed(restoreOldKey(), reason, m_backupPath);
    }

    // A file with a key of the user's own is theirs alone to open (where
    // that cannot be said, nothing else changes).
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!m_keepBackup)
        QFile::remove(m_backupPath);
    return spotsBefore;
}

void DirectoryRekey::rekeyOn(Connection &connection, const QString &to)
{
    {
        // The connection's own idea of the key is now the new one, whether
        // or not the file took it: it goes (ending the transaction that held
        // the file, whose work the re-key committed or rolled back itself).
        const auto closeAfterwards = qScopeGuard([&] { connection.close(); });
        sqlite3 *db = connection.handle();
        const std::shared_ptr<const SqliteApi> &api = connection.api();
        if (!api->rekey)
            throw DatabaseError(QStringLiteral("所用的数据库引擎不能修改钓场库的密钥。"));
        api->busy_timeout(db, kBusyWaitMs);
        const QByteArray keyBytes = to.toUtf8();
        if (api->rekey(db, keyBytes.constData(), int(keyBytes.size())) != SQLITE_OK)
            connection.throwEngineError();
    }
    // The engine reports success even when its transaction failed, and
    // keeps its reason to itself: a full disk is told by the room left for
    // the re-key's journal, anything else is most likely another reader.
    if (KeyProbe::check(m_path, to).verdict != KeyProbe::Verdict::Opens) {
        if (const std::optional<QString> shortage = journalRoomShortage(m_path))
            throw DatabaseError(QStringLiteral("数据库引擎没有修改密钥：%1。").arg(*shortage));
        throw DatabaseError(QStringLiteral("数据库引擎没有修改密钥，可能有其他程序正在读取这个文件。"));
    }
}

bool DirectoryRekey::opensIntactWith(const QString &key) const
{
    try {
        if (KeyProbe::check(m_path, key).verdict != KeyProbe::Verdict::Opens)
            return false;
        DirectoryBackup::checkedSpotCount(m_path, key);
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

// The back-up goes in place only when the file itself cannot be had under
// the old key: a file that opens intact holds whatever other programs
// committed since the back-up, and their work is kept whatever the count.
DirectoryRekey::Failed::Outcome DirectoryRekey::restoreOldKey()
{
    if (opensIntactWith(m_currentKey))
        return Outcome::Unchanged;
    try {
        if (KeyProbe::check(m_path, m_newKey).verdict == KeyProbe::Verdict::Opens) {
            Connection connection(directoryConnectionSettings(m_path, m_newKey));
            rekeyOn(connection, m_currentKey);
            if (opensIntactWith(m_currentKey))
                return Outcome::KeyRestored;
        }
    } catch (const DatabaseError &) {
        // The back-up is next.
    }
    // A file merely held by another program is no broken file: the back-up
    // never goes over it.
    for (const QString &key : {m_currentKey, m_newKey}) {
        if (KeyProbe::check(m_path, key).verdict == KeyProbe::Verdict::Busy)
            return Outcome::Busy;
    }
    try {
        restoreFromBackup();
        if (opensIntactWith(m_currentKey))
            return Outcome::RestoredFromBackup;
    } catch (const DatabaseError &) {
    }
    return Outcome::Lost;
}

void DirectoryRekey::restoreFromBackup()
{
    PartialFile partial(m_path, PartialFile::Access::OwnerOnly);
    QFile backup(m_backupPath);
    const auto unreadable = [this] {
        return DatabaseError(DatabaseError::Kind::Write, m_path, 0, 0, QStringLiteral("修改前的备份无法读取"));
    };
    if (!backup.open(QIODevice::ReadOnly))
        throw unreadable();
    for (QByteArray chunk; !(chunk = backup.read(1 << 20)).isEmpty();)
        partial.write(chunk);
    if (backup.error() != QFileDevice::NoError)
        throw unreadable();
    // A journal left beside the broken file belongs to it: rolled back onto
    // the copy, it would break the copy too.
    if (::unlink(QFile::encodeName(m_path + QStringLiteral("-journal")).constData()) != 0 && errno != ENOENT)
        throw DatabaseError(DatabaseError::Kind::Write, m_path, 0, errno);
    partial.moveIntoPlace();
}

DirectoryRekey::Failed::Failed(Outcome outcome, const QString &reason, QString backupPath)
    : DatabaseError(explain(outcome, reason, backupPath)),
      m_outcome(outcome),
      m_reason(reason),
      m_backupPath(std::move(backupPath))
{
}

QString DirectoryRekey::Failed::explain(Outcome outcome, const QString &reason, const QString &backupPath)
{
    if (outcome == Outcome::CurrentKeyWrong)
        return QStringLiteral("当前密钥不正确，密钥没有修改。");
    if (outcome == Outcome::NotStarted)
        return QStringLiteral("密钥没有修改，数据库保持原样：%1").arg(reason);
    // Once the file was touched, the user is told where the back-up is.
    static const std::map<Outcome, QString> kTouched = {
        {Outcome::Unchanged, QStringLiteral("修改密钥没有完成，数据库仍使用原来的密钥：%1")},
        {Outcome::KeyRestored, QStringLiteral("修改密钥后的检查没有通过，数据库已改回原来的密钥：%1")},
        {Outcome::RestoredFromBackup,
         QStringLiteral("修改密钥后的检查没有通过，数据库已从修改前的备份恢复，仍使用原来的密钥：%1")},
        {Outcome::Busy, QStringLiteral("修改密钥后的检查没有完成，钓场库正被其他程序使用，等候数秒后仍未释放：%1\n"
                                       "钓场库没有被备份替换，它用新密钥或原来的密钥可以打开。")},
        {Outcome::Lost, QStringLiteral("修改密钥失败，数据库可能已无法打开：%1\n修改前的备份使用原来的密钥，"
                                       "请用它替换数据库文件。")},
    };
    return kTouched.at(outcome).arg(reason)
           + QStringLiteral("\n修改前的备份在：%1").arg(QDir::toNativeSeparators(backupPath));
}
