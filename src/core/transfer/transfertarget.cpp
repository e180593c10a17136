#include "core/transfer/transfertarget.h"

#include "core/database/databaseerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace TransferTarget {

namespace {
// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

// The link's content; empty when `path` is no symbolic link.
QString linkContent(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {};
    QByteArray content(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(name.constData(), content.data(), std::size_t(content.size()));
    if (length <= 0)
        return {};
    content.truncate(length);
    return QFile::decodeName(content);
}
} // namespace

QString resolved(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        const QString next = linkContent(current);
        if (next.isEmpty())
            return current;
        // A relative link is read from the folder the link lies in.
        current = QDir::isAbsolutePath(next) ? next : current.left(current.lastIndexOf(u'/') + 1) + next;
    }
    return current;
}

bool isSameFile(const QString &path, const QString &otherPath)
{
    struct stat one, other;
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
