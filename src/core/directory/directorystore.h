#pragma once

#include "core/database/statement.h"
#include "core/directory/regionrules.h"
#include "core/directory/spotfields.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class Connection;

// The directory's one-shot operations on the window's connection: single
// reads, checks, inserts, updates and deletes, each a named statement.
// Every failure is thrown as DatabaseError.
class DirectoryStore : public QObject {
    Q_OBJECT
public:
    explicit DirectoryStore(Connection *connection = nullptr) : m_connection(connection) {}
    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }

    // Whether the directory may be changed through the connection: always
    // for a file (whose own permissions speak when a save fails); on a
    // server, whether the role logged in may add, change and delete rows of
    // both tables and hand out their keys, and the server takes changes at
    // all (not a standby, not read-only).
    bool mayChange();

    // ---- spots
    // The editable fields of a spot, its region given by name, and the key of
    // that region; all empty when the spot or its region is gone.
    struct StoredSpot {
        SpotFields fields;
        QString regionKey;
    };
    StoredSpot spotForEditing(const QString &spotId) { return readSpot(spotId, true).value_or(StoredSpot{}); }
    // Adds a spot under `regionKey` inside a transaction. The managing body is
    // stored behind the name of the region's parent, the short code is worked
    // out from the name, and today's date is the date it was added; its
    // position, when it has one, goes in the same transaction. Returns the
    // new spot's key.
    QString insertSpot(const QString &regionKey, const QString &parentRegionName, const SpotFields &spot);
    // What came of a change that is saved only over the row as it was
    // loaded, so that a change made meanwhile by another window or program
    // is never overwritten unseen.
    enum class SaveOutcome {
        Saved,
        // No such row is left (someone else deleted it).
        Gone,
        // The row no longer holds what was loaded; nothing was written.
        ChangedMeanwhile,
    };
    template <typename Row>
    struct Save {
        SaveOutcome outcome = SaveOutcome::Saved;
        // The row as it is stored now, when it changed meanwhile.
        Row now;
    };
    using SpotSave = Save<StoredSpot>;
    using RegionSave = Save<RegionRow>;
    // Rewrites a spot and its position inside a transaction, if its row
    // still holds what `loaded` says (region key and every field, compared as
    // the text they read as, and the position; nothing: whatever it holds);
    // the managing body is stored as typed.
    [[nodiscard]] SpotSave updateSpot(const QString &spotId, const QString &regionKey, const SpotFields &spot,
                                      const std::optional<StoredSpot> &loaded);
    // The spot's row as it is stored now, its region's name included when
    // that region is there; nothing when the spot is gone.
    std::optional<StoredSpot> spotAsStored(const QString &spotId) { return readSpot(spotId, false); }
    // Writes the short code of every spot again; used when a directory file
    // is built from SQL text.
    void recomputeShortCodes();

    // ---- regions
    // The region with that key as it is stored now; nothing when it is gone.
    std::optional<RegionRow> regionAsStored(const QString &regionId);
    QString regionName(const QString &regionId) { return regionAsStored(regionId).value_or(RegionRow{}).name; }
    // Every region, in row order.
    QList<RegionRow> regionRows();
    bool regionHasSpots(const QString &regionId);
    // Whether the region holds a spot called `name`, blanks around names
    // not counted.
    bool regionHasSpotNamed(const QString &regionId, const QString &name);
    // Whether the directory has a region at all.
    bool hasRegions();
    // Whether a region hangs under it in the tree: a row whose parent key
    // reads as its key.
    bool regionHasChildren(const QString &regionId);
    // Returns the new region's key.
    QString insertRegion(const QString &name, const QString &parentId);
    // Renames and moves a region, if its row still has the name and parent
    // key that `loaded` says (nothing: whatever it has).
    [[nodiscard]] RegionSave updateRegion(const QString &regionId, const QString &name, const QString &parentId,
                                          const std::optional<RegionRow> &loaded);

    // Runs `write` (statements on connection()) as one change in one
    // transaction that holds the write lock from its start, so that what it
    // reads stays true until it commits: the readers are told first, and a
    // failing statement comes out saying that nothing was saved. Inside
    // another change it is a part of that one.
    void transaction(const std::function<void()> &write);

signals:
    // Before every write: a reader holding the file would make it wait.
    void writing();

private:
    Connection &connected() const;
    // Runs `write` (on the connection) as one change: the readers are told
    // first, and a failing statement comes out saying that nothing was saved.
    // A change made inside another is a part of it.
    template <typename Write>
    void change(Write write);
    // Returns the number of rows changed.
    int execute(const QString &sql, const SqlParams &params);
    template <typename Write>
    void inTransaction(Write write, bool immediate = false);
    // Runs the update in a transaction; when it changed no row, what is there now.
    template <typename Saved, typename ReadNow>
    Saved saveOver(const QString &sql, const SqlParams &values, ReadNow readNow);

    QString lastInsertedKey();
    // The spot with its region's name; `inItsRegion`: only while its region is there.
    std::optional<StoredSpot> readSpot(const QString &spotId, bool inItsRegion);

    Connection *m_connection;
    bool m_changing = false;
};
