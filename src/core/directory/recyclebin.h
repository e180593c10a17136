#pragma once

#include "core/database/listrequest.h"
#include "core/directory/changeoutcome.h"
#include "core/directory/directoryrows.h"

#include <QDateTime>
#include <QList>
#include <optional>

class DirectoryStore;

// An entry of the recycle bin, or what it was taken out as.
struct BinItem {
    enum class Kind { Spot, Region };
    Kind kind = Kind::Spot;
    // Its key in the bin, while it is there.
    QString binKey;
    // Out of the bin: the spot's key and the fingerprint of its row as it
    // came out (a million of them stay small), or the region's row.
    QString spotId;
    size_t spotFingerprint = 0;
    RegionRow region;

    static BinItem ofSpot(const QString &id) { return {Kind::Spot, {}, id, 0, {}}; }
    static BinItem ofRegion(const QString &id) { return {Kind::Region, {}, {}, 0, RegionRow{id, {}, {}}}; }
    static BinItem inBin(Kind kind, const QString &binKey) { return {kind, binKey, {}, 0, {}}; }
};

// What came of moving items into the bin or out of it.
struct BinMove {
    // The items that moved, as they are now: in the bin (with their keys
    // there), or out of it (with their rows).
    QList<BinItem> moved;
    // Entries left in the bin because the region a spot was in (or a
    // region's parent) is gone: a place is to be chosen for them.
    QList<BinItem> homeless;
    // What moved, and what was left for any other reason.
    ChangeOutcome outcome;
};

// Where entries go, taken out of the bin, whose own place is gone: the key
// of a region for spots, the key of a parent for regions (empty: the top of
// the tree). Nothing: they stay in the bin.
struct BinTargets {
    std::optional<QString> spotRegion;
    std::optional<QString> regionParent;
};

// The recycle bin: spots and empty regions deleted in the window, kept in
// tables of their own in the directory file or the server's database
// (`fish_bin`, `qy_bin`; made when the first thing goes in, in that same
// transaction, unless a server's schema made them already) with the date and time
// they were deleted and where they were: the region's (or parent's) key and
// its path of names then. A spot's position goes with it. The directory's
// own tables are left as other copies of the program know them. Each
// operation is one transaction on the store's connection (see
// DirectoryStore::transaction); every failure is thrown as DatabaseError.
class RecycleBin {
public:
    static inline const QString kSpotsTable = QStringLiteral("fish_bin");
    static inline const QString kRegionsTable = QStringLiteral("qy_bin");

    explicit RecycleBin(DirectoryStore &store) : m_store(store) {}

    // Moves spots (spotId) and regions (region.id) into the bin; with
    // `checkRows`, only those that still hold what the item says.
    // A region goes only while it is empty: no spot in it, no region under it
    // (regions that go together go deepest first).
    BinMove moveIn(const QList<BinItem> &items, bool checkRows, const QDateTime &when);
    // Takes entries out of the bin: a spot back into its region, a region
    // under its parent, each under its old key when that is free (else a new
    // one). Regions go first, the newest deleted first, so that the spots and
    // regions that were in them find them again.
    BinMove restore(const QList<BinItem> &entries, const BinTargets &targets = {});
    // Removes entries for good; returns how many were there.
    qint64 remove(const QList<BinItem> &entries);
    qint64 empty();
    // Removes for good what was deleted before `cutoff`.
    qint64 removeDeletedBefore(const QDateTime &cutoff);
    // Whether anything in the bin was deleted before `cutoff` (a quick look).
    bool holdsDeletedBefore(const QDateTime &cutoff);

    // Whether anything was ever put in the bin (its tables are there).
    bool exists();
    // Whether this member may remove what is in the bin: on a server, one
    // given rights on the directory's tables only (as before the bin) may not.
    bool mayRemove();
    // Every entry, newest first: kind ("spot" or "region"), bin key, name,
    // place (the region's path, or the parent's; empty for none) and the
    // time it was deleted (deletedAtText).
    static ListRequest contents();
    static const QString kSpotKind;
    // Why nothing went into the bin of a server's directory made before the
    // bin, for a member who may not make its tables there.
    static const QString kNoRightToMakeTables;

    // The time deleted as the bin stores it, in UTC (ISO 8601), so that it
    // orders as text; and back.
    static QString deletedAtText(const QDateTime &when) { return when.toUTC().toString(Qt::ISODate); }
    static QDateTime deletedAt(const QString &text) { return QDateTime::fromString(text, Qt::ISODate); }

private:
    void makeTables();

    DirectoryStore &m_store;
};
