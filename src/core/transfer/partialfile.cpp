#include "core/transfer/partialfile.h"

#include "core/database/databaseerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString cannotWrite(const QString &path)
{
    return QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(path));
}

} // namespace

PartialFile::PartialFile(const QString &target, Access access) : m_target(target)
{
    const QFileInfo info(target);
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    // Made here, exclusively; a copy of the directory is the owner's alone
    // from the start (the engine's journal then takes the same mode).
    const mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString candidate =
            stem + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".partial");
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            m_path = candidate;
            return;
        }
        if (errno == EEXIST)
            continue;
        throw DatabaseError(QStringLiteral("%1：%2").arg(cannotWrite(target), QString::fromLocal8Bit(std::strerror(errno))));
    }
    throw DatabaseError(cannotWrite(target));
}

PartialFile::~PartialFile()
{
    if (!m_moved)
        QFile::remove(m_path);
}

void PartialFile::moveIntoPlace()
{
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw DatabaseError(cannotWrite(m_target));
    m_moved = true;
}

bool PartialFile::moveIntoPlaceUnlessTaken()
{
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
        throw DatabaseError(cannotWrite(m_target));
#endif
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        m_moved = true;
        return true;
    }
    if (errno == EEXIST)
        return false;
    throw DatabaseError(cannotWrite(m_target));
}
