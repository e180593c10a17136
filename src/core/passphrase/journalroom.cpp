#include "core/passphrase/journalroom.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace JournalRoom {

namespace {

// The journal holds every page with a few bytes each, after a header of up
// to a sector.
qint64 journalBytes(qint64 fileBytes)
{
    return fileBytes + fileBytes / 64 + 64 * 1024;
}

QString full(qint64 needed)
{
    const qint64 mebibytes = (needed + (1 << 20) - 1) >> 20;
    return QStringLiteral("磁盘已满，修改密钥时需要约 %1 MB 的空余空间").arg(mebibytes);
}

// errno from reserving the room; 0 when it could be reserved, -1 when the
// file system cannot tell this way.
int reserve(const QString &folder, qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const int result = ::posix_fallocate(fd, 0, off_t(bytes));
    ::close(fd);
    return result;
}

} // namespace

std::optional<QString> shortage(const QString &databasePath)
{
    const QFileInfo file(databasePath);
    const qint64 needed = journalBytes(file.size());
    switch (reserve(file.absolutePath(), needed)) {
    case 0:
        return std::nullopt;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // a limit on how large a file may grow: no room all the same
        return full(needed);
    default:
        break;
    }
    const QStorageInfo disk(file.absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
        return full(needed);
    return std::nullopt;
}

} // namespace JournalRoom
