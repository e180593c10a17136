#include "core/changes/binchange.h"

#include <QDateTime>

#include <algorithm>

ChangeOutcome BinChange::moveBack(DirectoryStore &store)
{
    RecycleBin bin(store);
    BinMove move = m_inBin ? bin.restore(m_items) : bin.moveIn(m_items, true, QDateTime::currentDateTimeUtc());
    // An undo does not ask where to: those stay in the bin for its dialog.
    for (const BinItem &entry : std::as_const(move.homeless))
        move.outcome.leave(entry.kind == BinItem::Kind::Spot ? LeftBecause::RegionGone : LeftBecause::ParentGone);
    // Only what moved is this change's from now on.
    m_items = std::move(move.moved);
    m_inBin = !m_inBin;
    return move.outcome;
}

bool BinChange::touchesRegions() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const BinItem &item) { return item.kind == BinItem::Kind::Region; });
}

QString BinChange::spotToShow() const
{
    if (m_inBin)
        return {};
    const auto spot = std::find_if(m_items.begin(), m_items.end(),
                                   [](const BinItem &item) { return item.kind == BinItem::Kind::Spot; });
    return spot == m_items.end() ? QString() : spot->spotId;
}
