/*
 * Takes back and makes again a single added or edited region. Each method checks the stored rows
 * and writes inside one transaction; a refusal returns from the lambda before anything is written,
 * with its reason in the outcome.
 */
#include "core/changes/regionchanges.h"

#include "core/changes/spotchanges.h"
#include "core/directory/directoryrows.h"
#include "core/directory/directorystore.h"

// Nothing means that the tree accepts the change; a problem without a case here would count as
// accepted too.
std::optional<LeftBecause> regionRefusal(RegionChangeProblem problem)
{
    switch (problem) {
    case RegionChangeProblem::None:
        break;
    case RegionChangeProblem::NameTakenBySibling:
        return LeftBecause::NameTaken;
    case RegionChangeProblem::ParentInsideRegion:
        return LeftBecause::ParentInside;
    }
    return std::nullopt;
}

ChangeOutcome RegionAdded::undo(DirectoryStore &store)
{
    ChangeOutcome outcome;
    store.transaction([&] {
        const std::optional<RegionRow> now = store.regionAsStored(m_row.id);
        if (!now || now->name != m_row.name || now->parentId != m_row.parentId)
            return outcome.leave(now ? LeftBecause::ChangedSince : LeftBecause::Gone);
        if (store.regionHasSpots(m_row.id) || store.regionHasChildren(m_row.id))
            return outcome.leave(LeftBecause::NotEmpty);
        DirectoryRows(*store.connection()).removeRegion(m_row.id);
        ++outcome.done;
    });
    return outcome;
}

ChangeOutcome RegionAdded::redo(DirectoryStore &store)
{
    ChangeOutcome outcome;
    store.transaction([&] {
        // The empty key is passed because the region is not in the tree at this point; save()
        // passes the region's own key instead.
        if (const auto refused = regionRefusal(checkRegionChange(store.regionRows(), {}, m_row.parentId, m_row.name)))
            return outcome.leave(*refused);
        m_row.id = DirectoryRows(*store.connection()).insertRegion(m_row);
        ++outcome.done;
    });
    return outcome;
}

// `over` is what the row must hold now, `to` what it gets. Undoing a rename from A to B has `to` A
// and `over` B; if the row now says C, it is left as ChangedSince.
ChangeOutcome RegionModified::save(DirectoryStore &store, const RegionRow &to, const RegionRow &over)
{
    ChangeOutcome outcome;
    store.transaction([&] {
        const std::optional<RegionRow> now = store.regionAsStored(to.id);
        if (!now || now->name != over.name || now->parentId != over.parentId)
            return outcome.leave(now ? LeftBecause::ChangedSince : LeftBecause::Gone);
        if (const auto refused = regionRefusal(checkRegionChange(store.regionRows(), to.id, to.parentId, to.name)))
            return outcome.leave(*refused);
        outcome = outcomeOf(store.updateRegion(to.id, to.name, to.parentId, over).outcome);
    });
    return outcome;
}
