#pragma once

#include <QString>
#include <functional>

class Connection;
class PartialFile;
class QDate;

// A consistent copy of the open directory, made while the program runs and
// other programs use the file: written in one read transaction (writers wait
// for it) with the engine's online back-up under a temporary name beside the
// target, keyed with the same key, opened again and checked (integrity and
// the number of spots) before it takes the target's name. The copy is
// readable by its owner alone (0600); a target that is a link is written
// through. The directory file itself is never a target. A directory on a
// server is copied row by row into a new file of the program's schema
// instead, within one snapshot of the server, keyed with the key its
// settings carry (the caller gives the program's key setting), and checked
// the same way. Throws DatabaseError
// when any of that fails; the target is then untouched.
namespace DirectoryBackup {

// The default file name for a copy made on `date`: fidb-2026-12-14.db.
QString defaultFileName(const QDate &date);

// Copies the directory open on `directory` (with that connection's key) to
// `target`; returns the number of spots in the copy.
int copyTo(Connection &directory, const QString &target);

// The copy and its checks alone, into `partial`'s temporary file, which the
// caller moves into place once it has checked what else it needs; returns
// the number of spots. Throws DatabaseError as it comes (naming no target).
int copyInto(Connection &directory, const PartialFile &partial);

// Opens the file afresh with `key`, runs the engine's integrity check and
// returns the number of spots: the checks a copied or re-keyed directory file
// must pass before the program trusts it. Throws DatabaseError when the file
// does not open with the key or the check finds a fault.
int checkedSpotCount(const QString &databasePath, const QString &key);

// Tests: runs on every copy once it is written and before it is checked,
// with the copy's temporary path; empty to stop.
void setAfterCopyForTesting(std::function<void(const QString &copyPath)> hook);

} // namespace DirectoryBackup
