/*
 * Maps a checked row and the user's choices to one outcome with its reason, changing neither. The
 * row's status picks the branch, and within a branch the first test that applies gives the reason,
 * so the order of the tests decides what the user reads. New rows and rows with a missing region
 * share one path for adding.
 */
#include "core/import/importdecision.h"

#include "core/directory/regionpath.h"
#include "core/text/excerpt.h"

namespace {
// A region's path as a reason quotes it.
QString shownPath(const QStringList &names)
{
    return excerpt(RegionPath::join(names), 60);
}
} // namespace

ImportDecision ImportDecision::of(const ImportedRow &row, const ImportChoices &choices)
{
    using Outcome = ImportReport::Outcome;
    const auto adding = [&](bool createsRegion) -> ImportDecision {
        if (row.dateUnreadable && !choices.keepUnreadableDates)
            return {Outcome::Skipped, unreadableDateSkippedMessage(), false};
        QStringList notes;
        if (createsRegion && row.namesBareNewRegion())
            notes.append(QStringLiteral("只写了名称的新区域建在%1。").arg(bareRegionPlace(choices)));
        if (row.dateUnreadable)
            notes.append(unreadableDateKeptMessage());
        if (row.filledIn)
            notes.append(filledInMessage());
        // Joined without a separator, as each note is a whole sentence ending in its own full
        // stop.
        return {Outcome::Added, notes.join(QString()), createsRegion};
    };
    switch (row.status) {
    case ImportStatus::New:
        return adding(false);
    case ImportStatus::Duplicate:
        // Must come before the test for an empty existingSpotId: EarlierRows::mark() clears both
        // that key and the reason, so such a row would be skipped with no explanation.
        if (row.sameAsRow > 0)
            return {Outcome::Skipped, sameAsRowMessage(row.sameAsRow), false};
        if (row.existingSpotId.isEmpty())
            return {Outcome::Skipped, row.reason, false}; // several namesakes, none the row's
        if (!choices.updateDuplicates)
            return {Outcome::Skipped, QStringLiteral("该区域已有同名钓场（未选择更新）。"), false};
        if (row.changes.isEmpty())
            return {Outcome::Skipped, QStringLiteral("与已有的同名钓场相同，没有要更新的内容。"), false};
        return {Outcome::Updated, {}, false};
    case ImportStatus::MissingRegion:
        // The row may still be skipped for its date, and then createsRegion stays false.
        if (choices.createMissingRegions)
            return adding(true);
        return {Outcome::Skipped, QStringLiteral("区域“%1”不存在（未选择新建）。").arg(shownPath(row.region.names)),
                false};
    case ImportStatus::Invalid:
    case ImportStatus::NotASpot:
        break;
    }
    return {Outcome::Skipped, row.reason, false};
}
