#include "core/transfer/partialfile.h"

#include "core/database/databaseerror.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

PartialFile::PartialFile(const QString &target, Access access)
    : m_target(target),
      m_path(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
             + QStringLiteral(".partial"))
{
    QFile::remove(m_path);
    if (access == Access::OwnerOnly) {
        // An empty file is where the engine writes a new database; its
        // journal takes the same mode.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            throw DatabaseError(QStringLiteral("Cannot write %1").arg(m_target));
        ::close(fd);
    }
}

PartialFile::~PartialFile()
{
    if (!m_moved)
        QFile::remove(m_path);
}

void PartialFile::moveIntoPlace()
{
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw DatabaseError(QStringLiteral("Cannot write %1").arg(m_target));
    m_moved = true;
}
