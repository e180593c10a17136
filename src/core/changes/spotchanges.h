#pragma once

#include "core/changes/directorychange.h"
#include "core/directory/directoryrows.h"
#include "core/directory/directorystore.h"

// A spot the user added. Undone, it is removed for good (not into the
// recycle bin: it was never meant), while it still holds what was added;
// made again, it comes back under its key, while its region is there.
class SpotAdded : public DirectoryChange {
public:
    explicit SpotAdded(SpotRow row) : m_row(std::move(row)) {}

    ChangeOutcome undo(DirectoryStore &store) override;
    ChangeOutcome redo(DirectoryStore &store) override;
    QString spotToShow() const override { return m_row.id; }

private:
    SpotRow m_row;
};

// A spot the user changed: what it held before the save and what the save
// wrote. Each way is written only over a row that still holds the other, as
// the editor saves (DirectoryStore::updateSpot).
class SpotModified : public DirectoryChange {
public:
    SpotModified(QString id, DirectoryStore::StoredSpot before, DirectoryStore::StoredSpot after)
        : m_id(std::move(id)), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    ChangeOutcome undo(DirectoryStore &store) override { return save(store, m_before, m_after); }
    ChangeOutcome redo(DirectoryStore &store) override { return save(store, m_after, m_before); }
    QString spotToShow() const override { return m_id; }

private:
    ChangeOutcome save(DirectoryStore &store, const DirectoryStore::StoredSpot &to,
                       const DirectoryStore::StoredSpot &over);

    QString m_id;
    DirectoryStore::StoredSpot m_before;
    DirectoryStore::StoredSpot m_after;
};

// What came of a save over a row as loaded, as an undo or redo tells it.
ChangeOutcome outcomeOf(DirectoryStore::SaveOutcome saved);
