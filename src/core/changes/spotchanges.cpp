/*
 * Takes back and makes again a single added or edited spot, and turns the store's save result into
 * the outcome that region and import changes report as well.
 */
#include "core/changes/spotchanges.h"

ChangeOutcome outcomeOf(DirectoryStore::SaveOutcome saved)
{
    ChangeOutcome outcome;
    switch (saved) {
    case DirectoryStore::SaveOutcome::Saved:
        ++outcome.done;
        break;
    case DirectoryStore::SaveOutcome::Gone:
        outcome.leave(LeftBecause::Gone);
        break;
    case DirectoryStore::SaveOutcome::ChangedMeanwhile:
        outcome.leave(LeftBecause::ChangedSince);
        break;
    }
    return outcome;
}

ChangeOutcome SpotAdded::undo(DirectoryStore &store)
{
    ChangeOutcome outcome;
    store.transaction([&] {
        DirectoryRows rows(*store.connection());
        const std::optional<SpotRow> now = rows.readSpot(m_row.id);
        // Without a row the reason is Gone, with other contents ChangedSince; only an equal row is
        // removed.
        if (!now || !now->sameContents(m_row))
            return outcome.leave(now ? LeftBecause::ChangedSince : LeftBecause::Gone);
        rows.removeSpot(m_row.id);
        ++outcome.done;
    });
    return outcome;
}

ChangeOutcome SpotAdded::redo(DirectoryStore &store)
{
    ChangeOutcome outcome;
    store.transaction([&] {
        if (!store.regionAsStored(m_row.regionKey))
            return outcome.leave(LeftBecause::RegionGone);
        DirectoryRows rows(*store.connection());
        // The row may come back under another key; keeping that key lets the next undo find the
        // spot.
        m_row.id = rows.insertSpot(m_row);
        ++outcome.done;
    });
    return outcome;
}

ChangeOutcome SpotModified::save(DirectoryStore &store, const DirectoryStore::StoredSpot &to,
                                 const DirectoryStore::StoredSpot &over)
{
    // Fields and region key go in one call, so undoing a move also puts the spot back into its
    // earlier region.
    return outcomeOf(store.updateSpot(m_id, to.regionKey, to.fields, over).outcome);
}
