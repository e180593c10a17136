#pragma once

#include "core/database/statement.h"
#include "core/directory/regionrules.h"
#include "core/directory/spotfields.h"

#include <optional>
#include <tuple>

class Connection;

// A spot's whole stored row: its key, every column of `fish`, and its
// position (the row of `fish_position`, where the directory keeps
// positions). What the recycle bin keeps and what an undo puts back.
struct SpotRow {
    QString id;
    QString regionKey;
    SpotFields fields; // fields.region is left empty
    QString shortCode;
    QString addedDate;
    // Degrees as stored; both empty when the spot has no position.
    QString longitude;
    QString latitude;

    bool hasPosition() const { return !longitude.isEmpty() || !latitude.isEmpty(); }
    // Whether `other` holds the same: its region, every field, the date it
    // was added and its position (the key aside, and the short code, which
    // follows from the name).
    bool sameContents(const SpotRow &other) const;
    // The same contents as a number, kept in place of a row that is to be
    // told again later (many rows cost 8 bytes each, not their text).
    size_t fingerprint() const;

private:
    auto contents() const
    {
        return std::tie(regionKey, fields.name, fields.scale, fields.contact, fields.phone, fields.fishSituation,
                        fields.address, fields.managingBody, fields.remarks, addedDate, longitude, latitude);
    }
};

// Whole rows by key, on one connection and inside a transaction its caller
// holds: each statement is prepared once and run again for every row, so
// that thousands of rows cost no more than their statements.
class DirectoryRows {
public:
    static inline const QString kPositionsTable = QStringLiteral("fish_position");

    explicit DirectoryRows(Connection &connection);
    ~DirectoryRows();
    DirectoryRows(const DirectoryRows &) = delete;
    DirectoryRows &operator=(const DirectoryRows &) = delete;

    // ---- spots
    // The spot with that key; none when there is no such spot.
    std::optional<SpotRow> readSpot(const QString &id);
    // Adds `row` under its own key when no spot has that key (so that an
    // undo is exact), else under a new one; returns the key it got.
    QString insertSpot(const SpotRow &row);
    // Removes the spot with that key and its position; false when there was
    // no such spot.
    bool removeSpot(const QString &id);

    // ---- regions
    // Adds `row` under its own key when no region has that key, else under a
    // new one; returns the key it got.
    QString insertRegion(const RegionRow &row);
    bool removeRegion(const QString &id);

    // The key the last row added on the connection got.
    QString lastInsertedKey();

    // Whether the directory keeps positions (a table that is made when the
    // first spot gets one).
    bool keepsPositions();

private:
    // The statement `sql`, prepared on first use and made ready for `params`.
    Statement &prepared(std::optional<Statement> &slot, const QString &sql, const SqlParams &params);
    // Whether a row of `table` has the key `id`.
    bool keyTaken(std::optional<Statement> &slot, const QString &table, const QString &id);

    Connection &m_connection;
    std::optional<bool> m_keepsPositions;
    std::optional<Statement> m_readSpot, m_readPosition, m_spotKeyTaken, m_insertSpot, m_insertPosition, m_removeSpot,
        m_removePosition, m_regionKeyTaken, m_insertRegion, m_removeRegion, m_lastKey;
};
