/*
 * Keeps a short list of paths in QSettings. Adding and removing read it through list(), edit the
 * copy and write it back whole, so entries list() passes over vanish from the settings then.
 */
#include "core/settings/recentdirectories.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace RecentDirectories {

namespace {

// Longer than any path a file system takes.
constexpr qsizetype kMaxPathLength = 4096;

// Works on the text without following links: "/a/./b/../c" becomes "/a/c". Stored and compared
// paths share this form, so removeAll() finds them.
QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void keep(const QStringList &paths)
{
    QSettings().setValue(kKey, paths);
}

} // namespace

QStringList list()
{
    QStringList paths;
    const QVariant kept = QSettings().value(kKey);
    // A list of one is kept as a plain value.
    const QVariantList entries = kept.typeId() == QMetaType::QString ? QVariantList{kept} : kept.toList();
    for (const QVariant &entry : entries) {
        const QString path = entry.toString();
        if (path.isEmpty() || path.size() > kMaxPathLength || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
            continue;
        if (!paths.contains(absolute(path)))
            paths.append(absolute(path));
        // Counts accepted entries only, so a bad one takes no place from a later good one.
        if (paths.size() == kMax)
            break;
    }
    return paths;
}

void add(const QString &path)
{
    QStringList paths = list();
    const QString entry = absolute(path);
    paths.removeAll(entry);
    paths.prepend(entry);
    // A new path on a full list makes six; the last is cut here.
    keep(paths.mid(0, kMax));
}

void remove(const QString &path)
{
    QStringList paths = list();
    paths.removeAll(absolute(path));
    keep(paths);
}

void clear()
{
    QSettings().remove(kKey);
}

} // namespace RecentDirectories
