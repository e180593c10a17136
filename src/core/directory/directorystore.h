#pragma once

#include "core/database/query.h"
#include "core/directory/spotfields.h"

class Connection;

// The directory's one-shot operations: single reads, checks, inserts, updates
// and deletes, each a named statement run on a scratch query of its own.
// Every failure is thrown as DatabaseError.
class DirectoryStore {
public:
    explicit DirectoryStore(Connection *connection = nullptr);
    void setConnection(Connection *connection);

    // ---- spots
    // The editable fields of a spot, its region given by name; all empty when
    // the spot or its region is gone.
    SpotFields spotForEditing(const QString &spotId);
    // Adds a spot under `regionKey` inside a transaction. The managing body is
    // stored behind the name of the region's parent, the short code is worked
    // out from the name, and today's date is the date it was added.
    void insertSpot(const QString &regionKey, const QString &parentRegionName, const SpotFields &spot);
    // Rewrites a spot inside a transaction; the managing body is stored as typed.
    void updateSpot(const QString &spotId, const QString &regionKey, const SpotFields &spot);
    // The delete that follows the user's confirmation, and the one that runs
    // at once from the grid's Ctrl+Delete; both remove the same row.
    void deleteSpot(const QString &spotId);
    void deleteSpotAtOnce(const QString &spotId);
    // Writes the short code of every spot again; used when a directory file
    // is built from SQL text.
    void recomputeShortCodes();

    // ---- regions
    struct RegionKeys {
        QString id;
        QString parentId;
    };
    // The first region of that name; empty keys when there is none.
    RegionKeys regionByName(const QString &name);
    QString regionIdByName(const QString &name);
    QString regionName(const QString &regionId);
    // Every region's name, in row order.
    QStringList regionNames();
    bool regionHasSpots(const QString &regionId);
    void insertRegion(const QString &name, const QString &parentId);
    void updateRegion(const QString &regionId, const QString &name, const QString &parentId);
    void deleteRegion(const QString &regionId);

private:
    // Runs `sql` with the named values and returns the named columns of its
    // first row (empty texts when it has none).
    QStringList readFirstRow(const QString &sql, const QList<QPair<QString, QString>> &params,
                             const QStringList &columns);
    void execute(const QString &sql, const QList<QPair<QString, QString>> &params);
    template <typename Write>
    void inTransaction(Write write);

    Connection *m_connection;
    Query m_scratch;
};
