#pragma once

#include "core/changes/directorychange.h"
#include "core/directory/regionrules.h"

// A region the user added. Undone, it is removed for good while it still
// has its name and parent and is empty; made again, it comes back under its
// key where the tree still takes it (the region rules).
class RegionAdded : public DirectoryChange {
public:
    explicit RegionAdded(RegionRow row) : m_row(std::move(row)) {}

    ChangeOutcome undo(DirectoryStore &store) override;
    ChangeOutcome redo(DirectoryStore &store) override;
    bool touchesRegions() const override { return true; }

private:
    RegionRow m_row;
};

// A region the user renamed or moved: its row before and after. Each way is
// written only over a row that still holds the other, and only where the
// tree takes it.
class RegionModified : public DirectoryChange {
public:
    RegionModified(RegionRow before, RegionRow after) : m_before(std::move(before)), m_after(std::move(after)) {}

    ChangeOutcome undo(DirectoryStore &store) override { return save(store, m_before, m_after); }
    ChangeOutcome redo(DirectoryStore &store) override { return save(store, m_after, m_before); }
    bool touchesRegions() const override { return true; }

private:
    ChangeOutcome save(DirectoryStore &store, const RegionRow &to, const RegionRow &over);

    RegionRow m_before;
    RegionRow m_after;
};

// Why the tree does not take a region there now; nothing when it does.
std::optional<LeftBecause> regionRefusal(RegionChangeProblem problem);
