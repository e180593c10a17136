#include "core/transfer/partialfile.h"

#include "core/database/databaseerror.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

PartialFile::PartialFile(const QString &target)
    : m_target(target),
      m_path(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
             + QStringLiteral(".partial"))
{
    QFile::remove(m_path);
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
