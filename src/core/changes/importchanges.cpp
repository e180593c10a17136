/*
 * Takes a whole import back and makes it again, each way in a single transaction. An undo turns
 * the fingerprints of added spots into full removed rows, and a redo turns those rows back into
 * fingerprints under the keys they then get. Both ways build their results in local lists and
 * replace the members only after the transaction returns, so an exception leaves the change as it
 * was. Refused rows are reported in the outcome and dropped from the lists.
 */
#include "core/changes/importchanges.h"

#include "core/changes/spotchanges.h"
#include "core/database/connection.h"
#include "core/directory/directorystore.h"
#include "core/directory/regionforest.h"

#include <QHash>
#include <QSet>

namespace {

// How many rows pass between two asks whether to stop.
constexpr int kRowsBetweenStopChecks = 1000;

// The regions as the tree shows them, for placing many new ones quickly:
// which keys there are, and which names each parent has under it (a parent
// key that matches no region stands for the top of the tree).
class RegionNames {
public:
    // Two passes, because placeOf() needs the full set of keys: a child listed before its parent
    // would otherwise be filed at the top of the tree.
    explicit RegionNames(const QList<RegionRow> &regions)
    {
        for (const RegionRow &region : regions)
            m_keys.insert(region.id);
        for (const RegionRow &region : regions)
            m_names.insert(placeOf(region.parentId, region.name));
    }
    bool has(const QString &id) const { return m_keys.contains(id); }
    bool nameTaken(const RegionRow &region) const { return m_names.contains(placeOf(region.parentId, region.name)); }
    void add(const RegionRow &region)
    {
        m_keys.insert(region.id);
        m_names.insert(placeOf(region.parentId, region.name));
    }

private:
    // The separator keeps key and name apart: without it, key 1 with name 2x and key 12 with name
    // x would both give 12x. A parent key that no region has becomes empty, so all names at the
    // top of the tree share one prefix.
    QString placeOf(const QString &parentId, const QString &name) const
    {
        return (m_keys.contains(parentId) ? parentId : QString()) + QChar(0x1f) + name;
    }

    QSet<QString> m_keys;
    QSet<QString> m_names;
};

// The key of the top of the tree that the import gives a region it makes there.
const QString kTopParent = QStringLiteral("-1");

} // namespace

void ImportChanges::noteAdded(qint64 id, const QString &regionKey, const SpotFields &fields, const QString &addedDate)
{
    m_added.push_back({id, SpotRow{{}, regionKey, fields, {}, addedDate, {}, {}}.fingerprint()});
}

ChangeOutcome ImportChanges::undo(DirectoryStore &store)
{
    ChangeOutcome outcome;
    QList<SpotRow> removed;
    QList<Updated> putBack;
    QList<RegionRow> regionsRemoved;
    store.transaction([&] {
        Connection &connection = *store.connection();
        DirectoryRows rows(connection);
        // The count runs on through the updates: after 600 added spots, the 400th update is the
        // 1000th row and the first to ask. A stop leaves by exception, past the assignments to the
        // members.
        qint64 seen = 0;
        for (const Added &added : m_added) {
            if (++seen % kRowsBetweenStopChecks == 0)
                connection.stopIfAsked();
            const QString id = QString::number(added.id);
            std::optional<SpotRow> now = rows.readSpot(id);
            if (!now || now->fingerprint() != added.fingerprint) {
                outcome.leave(now ? LeftBecause::ChangedSince : LeftBecause::Gone);
                continue;
            }
            rows.removeSpot(id);
            removed.append(std::move(*now));
            ++outcome.done;
        }
        // The last update first: a spot that two rows updated gets its first value back last.
        for (auto update = m_updated.crbegin(); update != m_updated.crend(); ++update) {
            if (++seen % kRowsBetweenStopChecks == 0)
                connection.stopIfAsked();
            const ChangeOutcome saved = outcomeOf(store.updateSpot(update->id, update->regionKey, update->before,
                                                                   DirectoryStore::StoredSpot{update->after, update->regionKey})
                                                      .outcome);
            outcome.add(saved);
            // Prepending while walking backwards keeps the import's order. For a spot updated from
            // A to B and then from B to C, the undo writes B, then A, and a redo writes B, then C
            // again.
            if (saved.done > 0)
                putBack.prepend(*update);
        }
        // Those made last first: a region below before its parent.
        for (auto it = m_regions.crbegin(); it != m_regions.crend(); ++it) {
            const std::optional<RegionRow> now = store.regionAsStored(it->id);
            if (!now || now->name != it->name || now->parentId != it->parentId) {
                outcome.leave(now ? LeftBecause::ChangedSince : LeftBecause::Gone);
                continue;
            }
            // The spots removed above no longer count here, which is why regions come last. A
            // child that stays makes its parent stay too, as not empty.
            if (store.regionHasSpots(it->id) || store.regionHasChildren(it->id)) {
                outcome.leave(LeftBecause::NotEmpty);
                continue;
            }
            rows.removeRegion(it->id);
            regionsRemoved.prepend(*it);
            ++outcome.done;
        }
    });
    // Written: only what was taken back is this change's now.
    m_added.clear();
    m_removed = std::move(removed);
    m_updated = std::move(putBack);
    m_regions = std::move(regionsRemoved);
    return outcome;
}

ChangeOutcome ImportChanges::redo(DirectoryStore &store)
{
    ChangeOutcome outcome;
    std::vector<Added> added;
    QList<Updated> updatedAgain;
    QList<RegionRow> regionsMade;
    store.transaction([&] {
        Connection &connection = *store.connection();
        DirectoryRows rows(connection);
        RegionNames regions(store.regionRows());
        // Maps a region's old key to the one it gets now, when they differ. If 12 comes back as
        // 40, later regions under 12 and spots in 12 are written to 40; this relies on parents
        // standing before their children in m_regions.
        QHash<QString, QString> newKeys;
        for (RegionRow region : std::as_const(m_regions)) {
            region.parentId = newKeys.value(region.parentId, region.parentId);
            if (region.parentId != kTopParent && !regions.has(region.parentId)) {
                outcome.leave(LeftBecause::ParentGone);
                continue;
            }
            if (regions.nameTaken(region)) {
                outcome.leave(LeftBecause::NameTaken);
                continue;
            }
            const QString key = rows.insertRegion(region);
            if (key != region.id)
                newKeys.insert(region.id, key);
            region.id = key;
            // Added at once, so that the next regions can find this one as their parent and cannot
            // take its name beside it.
            regions.add(region);
            regionsMade.append(region);
            ++outcome.done;
        }
        qint64 seen = 0;
        for (SpotRow row : std::as_const(m_removed)) {
            if (++seen % kRowsBetweenStopChecks == 0)
                connection.stopIfAsked();
            row.regionKey = newKeys.value(row.regionKey, row.regionKey);
            if (!regions.has(row.regionKey)) {
                outcome.leave(LeftBecause::RegionGone);
                continue;
            }
            row.id = rows.insertSpot(row);
            // The key may be a new one, so the next undo must look the spot up by what
            // insertSpot() returned.
            added.push_back({row.id.toLongLong(), row.fingerprint()});
            ++outcome.done;
        }
        for (const Updated &update : std::as_const(m_updated)) {
            if (++seen % kRowsBetweenStopChecks == 0)
                connection.stopIfAsked();
            const ChangeOutcome saved = outcomeOf(
                store.updateSpot(update.id, update.regionKey, update.after, DirectoryStore::StoredSpot{update.before, update.regionKey}).outcome);
            outcome.add(saved);
            if (saved.done > 0)
                updatedAgain.append(update);
        }
    });
    m_added = std::move(added);
    m_removed.clear();
    m_updated = std::move(updatedAgain);
    m_regions = std::move(regionsMade);
    return outcome;
}
