#pragma once

#include <QString>
#include <QStringList>

// The back-ups a change of key leaves beside the directory file
// (fidb-before-rekey-2026-12-14-174512.db) when the program ended before it
// could remove them: full copies under the old key, which is often the one
// everybody has. A start looks for them once it knows the directory's key.
namespace RekeyLeftovers {

struct Found {
    // Removed: the directory opens with its key and holds every spot of the
    // copy, so the copy keeps nothing but an old key.
    QStringList removed;
    // Left where they are (and to be named to the user): the copy holds a
    // spot the directory lacks, opens with none of the keys tried, or could
    // not be compared or removed.
    QStringList kept;
};

// Looks at each back-up beside `databasePath`, which opens with `key`; a
// back-up is opened with the first of `oldKeys` that opens it. Nothing is
// touched while another program holds the directory's write lock (a change
// of key may be under way): it is looked at again at the next start.
Found sweep(const QString &databasePath, const QString &key, const QStringList &oldKeys);

// What the user is told about the back-ups left in place.
QString keptText(const QStringList &kept);

} // namespace RekeyLeftovers
