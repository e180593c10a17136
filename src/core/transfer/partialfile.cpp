#include "core/transfer/partialfile.h"

#include "core/database/databaseerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every temporary name starts so, then holds a random part of exactly this
// many lowercase hexadecimal digits: ".tenkaro-<random>-NAME.partial". A file
// is taken for one of this program's own only when its whole name has that
// form; one merely ending in ".partial" is someone else's.
const QString kPrefix = QStringLiteral(".tenkaro-");
constexpr int kRandomDigits = 16;
const QString kSuffix = QStringLiteral(".partial");
// What the engine writes beside a database it changes.
const QString kJournalSuffix = QStringLiteral("-journal");
// The target's name is there for whoever lists the folder; cut so that the
// temporary name (and its journal's) stays within what file systems allow.
constexpr int kShownNameCharacters = 64;

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

// Where writing to `path` lands: the path made absolute and, when it names a
// symbolic link, the file the link leads to, through any chain of links.
QString resolved(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(QFile::encodeName(current).constData(), link.data(), PATH_MAX);
        if (length <= 0) // no symbolic link
            break;
        link.truncate(length);
        const QString next = QFile::decodeName(link);
        // A relative link is read from the folder the link lies in.
        current = QDir::isAbsolutePath(next) ? next : current.left(current.lastIndexOf(u'/') + 1) + next;
    }
    return current;
}

// The system refused: errno says why.
DatabaseError systemRefused(const QString &shownPath)
{
    return DatabaseError(DatabaseError::Kind::Write, shownPath, 0, errno);
}

bool isOwnName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^%1[0-9a-f]{%2}-.*%3$")
                                                .arg(QRegularExpression::escape(kPrefix))
                                                .arg(kRandomDigits)
                                                .arg(QRegularExpression::escape(kSuffix)),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

QString temporaryName(const QString &targetName)
{
    qsizetype shown = std::min<qsizetype>(targetName.size(), kShownNameCharacters);
    if (shown < targetName.size() && targetName.at(shown - 1).isHighSurrogate())
        --shown;
    const QString random =
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), kRandomDigits, 16, QLatin1Char('0'));
    return kPrefix + random + QLatin1Char('-') + targetName.left(shown) + kSuffix;
}

// Whether `path` is a plain file of this user's (a link is not followed)
// last changed before this process started.
bool isOwnOlderFile(const QByteArray &path)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    const qint64 changed = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return changed < PartialFile::processStart().toMSecsSinceEpoch();
}

// Removes a temporary file that no living writer holds: its lock is taken
// first, so a file still being written is never removed.
void removeIfUnheld(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.constData());
    ::close(fd);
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

void PartialFile::removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QString pattern = kPrefix + QLatin1Char('*') + kSuffix;
    // By name, so that a file comes before its journal: a journal goes once
    // the file it belongs to is gone.
    const QStringList names =
        dir.entryList({pattern, pattern + kJournalSuffix}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const bool journal = name.endsWith(kJournalSuffix);
        const QString file = journal ? name.chopped(kJournalSuffix.size()) : name;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        if (!isOwnName(file) || !isOwnOlderFile(path))
            continue;
        if (!journal)
            removeIfUnheld(path);
        else if (!QFileInfo::exists(dir.filePath(file)))
            ::unlink(path.constData());
    }
}

PartialFile::PartialFile(const QString &target, Access access)
    : m_shownTarget(target), m_target(resolved(target))
{
    const QFileInfo info(m_target);
    removeLeftovers(info.absolutePath());
    const QString folder = info.absolutePath() + QLatin1Char('/');
    if (access == Access::Usual) {
        struct stat existing;
        if (::stat(QFile::encodeName(m_target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
            m_targetMode = int(existing.st_mode & 07777);
    }
    // Made here, exclusively; a copy of the directory is the owner's alone
    // from the start (the engine's journal then takes the same mode).
    const mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString candidate = folder + temporaryName(info.fileName());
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
        throw systemRefused(m_shownTarget);
    }
    throw DatabaseError(DatabaseError::Kind::Write, m_shownTarget, 0, 0, QStringLiteral("无法建立临时文件"));
}

PartialFile::~PartialFile()
{
    // Removed before its lock goes, so it is never seen unheld. The engine's
    // journal of a copy that failed half-way goes with it; one beside a file
    // moved into place no longer belongs to anything.
    if (!m_moved)
        ::unlink(QFile::encodeName(m_path).constData());
    ::unlink(QFile::encodeName(m_path + kJournalSuffix).constData());
    ::close(m_fd);
}

void PartialFile::write(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), std::size_t(bytes.size()));
        if (written < 0 && errno != EINTR)
            throw systemRefused(m_shownTarget);
        bytes = bytes.sliced(std::max<ssize_t>(written, 0));
    }
}

void PartialFile::finish()
{
    // The mode is set only now: the writer may need to open the file for
    // writing first. The content is on the disk before the file takes the
    // target's name, so that a crash never leaves an empty file there.
    if (m_targetMode >= 0)
        ::fchmod(m_fd, mode_t(m_targetMode));
    if (::fsync(m_fd) != 0)
        throw systemRefused(m_shownTarget);
}

void PartialFile::moveIntoPlace()
{
    finish();
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw systemRefused(m_shownTarget);
    m_moved = true;
}

bool PartialFile::moveIntoPlaceUnlessTaken()
{
    finish();
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    bool moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
    // A file system without RENAME_NOREPLACE still refuses to link over an
    // existing name.
    const bool unsupported = !moved && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP);
    if (unsupported && ::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        moved = true;
    }
    if (!moved && errno != EEXIST)
        throw systemRefused(m_shownTarget);
    m_moved = moved;
    return moved;
}
