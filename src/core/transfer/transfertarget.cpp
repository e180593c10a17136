#include "core/transfer/transfertarget.h"

#include "core/database/databaseerror.h"
#include "core/database/fileidentity.h"

#include <QDir>

namespace TransferTarget {

bool isSameFile(const QString &path, const QString &otherPath)
{
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    return identity && identity == FileIdentity::of(otherPath);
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
