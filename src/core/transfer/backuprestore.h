#pragma once

#include "core/database/databaseerror.h"

#include <QDateTime>
#include <QString>
#include <atomic>

// Putting a back-up of the directory back in place of the file in use,
// without ever losing the file in use: the back-up is checked before the
// user is asked, the file in use is kept as a checked copy of its own beside
// it, and the back-up takes the directory's name only once a copy of it
// beside the directory has passed every check, in one rename. Both steps
// take as long as copying the files: run them off the window's thread.
namespace BackupRestore {

// What a directory file holds.
struct Contents {
    int spots = 0;
    int regions = 0;
    // The latest 加入时间 that is a date, as the directory writes dates
    // ("2026-5-9"); empty when none is.
    QString newestAdded;
    // When the file was last written.
    QDateTime fileTime;
};

// Opens `path` with `key`, read-only, and checks that it is a directory
// that can be put back: the engine's integrity check, and the tables and
// columns of a directory (DirectoryLayout). Throws DatabaseError when it is
// not, its message naming the file and saying why; StoppedOnRequest when
// `cancel` is set meanwhile.
Contents inspect(const QString &path, const QString &key, const std::atomic_bool *cancel = nullptr);
// The counts of a directory, without the integrity check (the file in use).
Contents count(const QString &path, const QString &key);

// Where the file in use is kept before a back-up replaces it: beside it,
// named for the time (fidb-before-restore-2026-12-14-174512.db).
QString keptCopyPath(const QString &directoryPath, const QDateTime &when);

struct Plan {
    QString directoryPath;
    QString directoryKey;
    QString backupPath;
    QString backupKey;
    // What inspect() found in the back-up, which the user agreed to.
    Contents expected;
    QString keptCopyPath;
};

// Puts the back-up in place of the directory:
//  1. the directory's write lock is taken: no other program changes it from
//     here until the back-up is in place (readers still get in);
//  2. a checked copy of the directory is kept at `keptCopyPath` (0600, as
//     DirectoryBackup writes copies);
//  3. the back-up is copied by the engine beside the directory under a
//     temporary name (PartialFile, 0600), on its own key, and the copy is
//     checked: integrity, the directory's tables, and the spots and regions
//     the user was shown;
//  4. the copy takes the directory's name in one rename.
// From then on the directory opens with `backupKey`. Any failure up to 4
// leaves the directory as it was and removes the kept copy; it throws a
// DatabaseError whose message says so. `cancel` stops it up to step 4
// (StoppedOnRequest, nothing changed).
void run(const Plan &plan, const std::atomic_bool *cancel = nullptr);

} // namespace BackupRestore
