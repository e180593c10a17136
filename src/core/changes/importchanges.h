#pragma once

#include "core/changes/directorychange.h"
#include "core/directory/directoryrows.h"
#include "core/directory/regionrules.h"

#include <QList>
#include <vector>

// What an import wrote, noted as it writes (ImportWriter), so that the
// import can be taken back as one step and made again. Undone, it removes
// for good the spots it added and the regions it made (while each still
// holds what the import wrote, and a region while it is empty), and puts
// back the fields it updated (where they still hold the import's values).
// Made again, it puts back what the undo removed, under the same keys
// where they are free, and updates those fields again.
//
// An added spot is kept as its key and a fingerprint of what was written
// (16 bytes, however many rows an import adds); once the undo has removed
// it, as its whole row, for the redo.
class ImportChanges : public DirectoryChange {
public:
    // ---- as the import writes
    void noteRegionMade(const RegionRow &row) { m_regions.append(row); }
    void noteAdded(qint64 id, const QString &regionKey, const SpotFields &fields, const QString &addedDate);
    void noteUpdated(const QString &id, const QString &regionKey, const SpotFields &before, const SpotFields &after)
    {
        m_updated.append({id, regionKey, before, after});
    }
    bool isEmpty() const { return m_added.empty() && m_removed.isEmpty() && m_updated.isEmpty() && m_regions.isEmpty(); }

    ChangeOutcome undo(DirectoryStore &store) override;
    ChangeOutcome redo(DirectoryStore &store) override;
    bool isLarge() const override { return true; }
    bool touchesRegions() const override { return !m_regions.isEmpty(); }

private:
    struct Added {
        qint64 id;
        size_t fingerprint;
    };
    struct Updated {
        QString id;
        QString regionKey;
        SpotFields before;
        SpotFields after;
    };
    // The spots the import (or the last redo) added.
    std::vector<Added> m_added;
    // The spots the last undo removed.
    QList<SpotRow> m_removed;
    QList<Updated> m_updated;
    // In the order they were made: a parent before the regions under it.
    QList<RegionRow> m_regions;
};
