#pragma once

#include <QString>
#include <QStringList>

// The directory files opened last, newest first, kept across starts in the
// program's desktop settings (QSettings, key files/recentDirectories) for
// the window's 最近打开的钓场库. Paths are kept absolute, as the user chose
// them (a link stays a link). What the settings hold is read with care: a
// value that is no path, or one far too long, is passed over.
namespace RecentDirectories {

inline const QString kKey = QStringLiteral("files/recentDirectories");
constexpr int kMax = 5;

QStringList list();
// Puts `path` first (moving it up when it is there already); the oldest
// beyond kMax drop off.
void add(const QString &path);
void remove(const QString &path);
void clear();

} // namespace RecentDirectories
