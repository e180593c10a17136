#pragma once

#include "core/database/statement.h"
#include "core/directory/regionrules.h"
#include "core/directory/spotfields.h"

#include <functional>

class Connection;

// The directory's one-shot operations on the window's connection: single
// reads, checks, inserts, updates and deletes, each a named statement.
// Every failure is thrown as DatabaseError.
class DirectoryStore {
public:
    explicit DirectoryStore(Connection *connection = nullptr) : m_connection(connection) {}
    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }
    // Runs before every write: the window stops its list readers there, so
    // that the write does not wait for their locks.
    void setBeforeWrite(std::function<void()> step) { m_beforeWrite = std::move(step); }

    // ---- spots
    // The editable fields of a spot, its region given by name, and the key of
    // that region; all empty when the spot or its region is gone.
    struct StoredSpot {
        SpotFields fields;
        QString regionKey;
    };
    StoredSpot spotForEditing(const QString &spotId);
    // Adds a spot under `regionKey` inside a transaction. The managing body is
    // stored behind the name of the region's parent, the short code is worked
    // out from the name, and today's date is the date it was added.
    void insertSpot(const QString &regionKey, const QString &parentRegionName, const SpotFields &spot);
    // Rewrites a spot inside a transaction; the managing body is stored as
    // typed. False when no such spot is left (someone else deleted it).
    [[nodiscard]] bool updateSpot(const QString &spotId, const QString &regionKey, const SpotFields &spot);
    // The delete that follows the user's confirmation, and the one that runs
    // at once from the grid's Ctrl+Delete; both remove the same row, and say
    // false when it was already gone.
    [[nodiscard]] bool deleteSpot(const QString &spotId);
    [[nodiscard]] bool deleteSpotAtOnce(const QString &spotId);
    // Writes the short code of every spot again; used when a directory file
    // is built from SQL text.
    void recomputeShortCodes();

    // ---- regions
    struct RegionKeys {
        QString id;
        QString parentId;
    };
    // The region with that key as it is stored now; empty keys when it is gone.
    RegionKeys regionKeys(const QString &regionId);
    QString regionName(const QString &regionId);
    // Every region, in row order.
    QList<RegionRow> regionRows();
    bool regionHasSpots(const QString &regionId);
    // Whether a region hangs under it in the tree: a row whose parent key
    // reads as its key.
    bool regionHasChildren(const QString &regionId);
    void insertRegion(const QString &name, const QString &parentId);
    // False when the region is no longer there.
    [[nodiscard]] bool updateRegion(const QString &regionId, const QString &name, const QString &parentId);
    [[nodiscard]] bool deleteRegion(const QString &regionId);

private:
    Connection &connected() const;
    // Runs `sql` and returns the named columns of its first row (empty texts
    // when it has none).
    QStringList readFirstRow(const QString &sql, const SqlParams &params, const QStringList &columns);
    // Returns the number of rows changed.
    int execute(const QString &sql, const SqlParams &params);
    template <typename Write>
    void inTransaction(Write write);

    Connection *m_connection;
    std::function<void()> m_beforeWrite;
};
