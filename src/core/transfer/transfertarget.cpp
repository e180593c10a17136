/*
 * Recognises the open directory file by its identity on disk, not by comparing path text, and
 * throws before it can be overwritten.
 */
#include "core/transfer/transfertarget.h"

#include "core/database/databaseerror.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace TransferTarget {

bool isSameFile(const QString &path, const QString &otherPath)
{
    struct stat one, other;
    // stat follows symbolic links. Inode numbers are unique only within one device, so both
    // numbers have to match.
    return ::stat(QFile::encodeName(path).constData(), &one) == 0
           && ::stat(QFile::encodeName(otherPath).constData(), &other) == 0 && one.st_dev == other.st_dev
           && one.st_ino == other.st_ino;
}

QString directoryInUseRefusal(const QString &target)
{
    return QStringLiteral("不能写入“%1”：这个文件就是正在使用的钓场数据库，写入会毁掉其中的数据。请另选一个文件。")
        .arg(QDir::toNativeSeparators(target));
}

void refuseDirectoryInUse(const QString &target, const QString &databasePath)
{
    if (isSameFile(target, databasePath))
        throw DatabaseError(directoryInUseRefusal(target));
}

} // namespace TransferTarget
