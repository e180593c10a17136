#pragma once

#include <QString>

// The file an export or a back-up is written to, as the file system sees it.
namespace TransferTarget {

// Where writing to `path` lands: the path made absolute and, when it names a
// symbolic link, the file the link leads to (through any chain of links,
// relative ones taken from the link's folder). A link is written through, as
// editors do, so it still leads to the new file afterwards.
QString resolved(const QString &path);

// Whether the two paths name one file: the same file reached through other
// names, links or hard links included. False when either does not exist.
bool isSameFile(const QString &path, const QString &otherPath);

// What the user is told when `target` is the directory file in use.
QString directoryInUseRefusal(const QString &target);

// Throws DatabaseError with that text when `target` is the directory file
// open at `databasePath`: writing over it would destroy the directory.
void refuseDirectoryInUse(const QString &target, const QString &databasePath);

} // namespace TransferTarget
