#include "core/transfer/partialfile.h"

#include "core/database/databaseerror.h"
#include "core/database/databasemessages.h"
#include "core/transfer/transfertarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSuffix = QStringLiteral(".partial");
// What the engine writes beside a database it changes.
const QString kJournalSuffix = QStringLiteral("-journal");

QString cannotWrite(const QString &path)
{
    return QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(path));
}

QString withReason(const QString &what)
{
    return QStringLiteral("%1：%2").arg(what, DatabaseMessages::fileReason(errno));
}

// ".NAME.<random>.partial": the random part is a 64-bit number in base 36.
bool isPartialName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-z]{1,13}\\.partial$"));
    return pattern.match(fileName).hasMatch();
}

// Seconds since the epoch of `path`'s last change, without following a link;
// -1 for anything but a plain file.
qint64 plainFileTime(const QByteArray &path)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return info.st_mtim.tv_sec;
}

bool isOlderThanProcess(qint64 seconds)
{
    return seconds >= 0 && seconds < PartialFile::processStart().toSecsSinceEpoch();
}

// Removes a temporary file that no living writer holds: its lock is taken
// first, so a file still being written is never removed.
bool removeIfUnheld(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

QDateTime PartialFile::processStart()
{
    // The kernel's record: the start in clock ticks after boot (field 22 of
    // /proc/self/stat) and the boot time (btime in /proc/stat). Where that
    // cannot be read, the first time this is asked, which the program does
    // as it starts.
    static const QDateTime start = [] {
        QFile stat(QStringLiteral("/proc/self/stat"));
        QFile system(QStringLiteral("/proc/stat"));
        if (stat.open(QIODevice::ReadOnly) && system.open(QIODevice::ReadOnly)) {
            const QByteArray self = stat.readAll();
            // The command's name, in parentheses, may hold blanks.
            const QList<QByteArray> fields = self.mid(self.lastIndexOf(')') + 2).split(' ');
            const qint64 ticks = fields.value(19).toLongLong();
            qint64 bootSeconds = 0;
            for (const QByteArray &line : system.readAll().split('\n'))
                if (line.startsWith("btime "))
                    bootSeconds = line.mid(6).trimmed().toLongLong();
            const long perSecond = ::sysconf(_SC_CLK_TCK);
            if (ticks > 0 && bootSeconds > 0 && perSecond > 0)
                return QDateTime::fromMSecsSinceEpoch(bootSeconds * 1000 + ticks * 1000 / perSecond);
        }
        return QDateTime::currentDateTime();
    }();
    return start;
}

int PartialFile::removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList({QStringLiteral(".*") + kSuffix, QStringLiteral(".*") + kSuffix + kJournalSuffix},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isPartialName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        if (isOlderThanProcess(plainFileTime(path)) && removeIfUnheld(path))
            ++removed;
    }
    // A journal goes once the file it belongs to is gone.
    for (const QString &name : names) {
        if (!name.endsWith(kJournalSuffix) || !isPartialName(name.chopped(kJournalSuffix.size())))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        if (!QFileInfo::exists(dir.filePath(name.chopped(kJournalSuffix.size())))
            && isOlderThanProcess(plainFileTime(path)) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

PartialFile::PartialFile(const QString &target, Access access) : m_target(TransferTarget::resolved(target))
{
    const QFileInfo info(m_target);
    removeLeftovers(info.absolutePath());
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    if (access == Access::Usual) {
        struct stat existing;
        if (::stat(QFile::encodeName(m_target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
            m_targetMode = int(existing.st_mode & 07777);
    }
    // Made here, exclusively; a copy of the directory is the owner's alone
    // from the start (the engine's journal then takes the same mode).
    const mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString candidate =
            stem + QString::number(QRandomGenerator::global()->generate64(), 36) + kSuffix;
        const QByteArray name = QFile::encodeName(candidate);
        const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Held until this goes; where the file system has no such locks,
            // the file is simply never taken for a leftover.
            ::flock(fd, LOCK_EX | LOCK_NB);
            m_fd = fd;
            m_path = candidate;
            return;
        }
        if (errno == EEXIST)
            continue;
        throw DatabaseError(withReason(cannotWrite(target)));
    }
    throw DatabaseError(cannotWrite(target));
}

PartialFile::~PartialFile()
{
    // Removed before its lock goes, so it is never seen unheld.
    if (!m_moved)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

void PartialFile::finish()
{
    // The mode is set only now: the writer may need to open the file for
    // writing first. The content is on the disk before the file takes the
    // target's name, so that a crash never leaves an empty file there.
    if (m_targetMode >= 0)
        ::fchmod(m_fd, mode_t(m_targetMode));
    if (::fsync(m_fd) != 0)
        throw DatabaseError(withReason(cannotWrite(m_target)));
}

void PartialFile::moveIntoPlace()
{
    finish();
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw DatabaseError(withReason(cannotWrite(m_target)));
    m_moved = true;
}

bool PartialFile::moveIntoPlaceUnlessTaken()
{
    finish();
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        m_moved = true;
        return true;
    }
    if (errno == EEXIST)
        return false;
    // A file system without it still refuses to link over an existing name.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        throw DatabaseError(withReason(cannotWrite(m_target)));
#endif
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        m_moved = true;
        return true;
    }
    if (errno == EEXIST)
        return false;
    throw DatabaseError(withReason(cannotWrite(m_target)));
}
