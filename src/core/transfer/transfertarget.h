#pragma once

#include <QString>

// The directory file in use is never the target of an export or a back-up.
namespace TransferTarget {

// Whether the two paths name one file: the same file reached through other
// names, links or hard links included. False when either does not exist.
bool isSameFile(const QString &path, const QString &otherPath);

// What the user is told when `target` is the directory file in use.
QString directoryInUseRefusal(const QString &target);

// Throws DatabaseError with that text when `target` is the directory file
// open at `databasePath`: writing over it would destroy the directory.
void refuseDirectoryInUse(const QString &target, const QString &databasePath);

} // namespace TransferTarget
