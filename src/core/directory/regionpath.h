#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A region written as the names on the way to it from the top of the tree,
// joined by "/": "湖北省/武汉市/江夏区".
//
// Inside a name, "/" is written "\/" and "\" is written "\\", so that every
// list of names reads back exactly as it was, whatever the names hold (a "/",
// a "\", blanks, nothing at all). Reading is lenient: a "\" that is followed
// by anything but "/" or "\" (or by nothing) stands for itself, so a path
// typed by hand without escapes reads as the names it shows.
//
// A path holds at least one name, the way QString::split() counts: the empty
// text is one empty name, "/" two. (Joining no names gives the empty text too;
// no region has an empty path, so nothing is lost there.)
namespace RegionPath {

inline constexpr QChar kSeparator = u'/';
inline constexpr QChar kEscape = u'\\';

QString join(const QStringList &names);
QStringList split(QStringView path);

} // namespace RegionPath
