#pragma once

#include "core/database/statement.h"
#include "core/import/regionmatch.h"

#include <QHash>

class Connection;

// Creates the regions an imported file names that the directory lacks, with
// the region editor's insert, each once however many rows name it. A region
// at the top of the tree gets the parent key the shipped top-level regions
// carry (-1).
class MissingRegions {
public:
    static constexpr const char *kTopParent = "-1";

    explicit MissingRegions(Connection &connection);

    // The key of the region `match` (Missing) leads to: the names it lacks
    // are created in turn under `match.existingId`. `created` counts the
    // regions made. Throws DatabaseError.
    QString create(const RegionMatch &match, qint64 &created);

private:
    Statement m_insert;
    Statement m_lastKey;
    // Regions made so far, by parent key and name.
    QHash<QString, QString> m_made;
    RegionMatch m_lastMatch;
    QString m_lastKeyMade;
};
