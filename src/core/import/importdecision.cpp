#include "core/import/importdecision.h"

#include "core/import/regionpath.h"

namespace {
// Characters of a region's path shown in a reason.
constexpr int kShownPathLength = 60;
} // namespace

QString ImportDecision::duplicateSkippedMessage()
{
    return QStringLiteral("该区域已有同名钓场（未选择更新）。");
}

QString ImportDecision::missingRegionSkippedMessage(const QStringList &names)
{
    QString path = RegionPath::join(names);
    if (path.size() > kShownPathLength)
        path = path.left(kShownPathLength) + QStringLiteral("…");
    return QStringLiteral("区域“%1”不存在（未选择新建）。").arg(path);
}

ImportDecision ImportDecision::of(const ImportedRow &row, const ImportChoices &choices)
{
    using Outcome = ImportReport::Outcome;
    switch (row.status) {
    case ImportStatus::New:
        return {Outcome::Added, {}, false};
    case ImportStatus::Duplicate:
        if (choices.updateDuplicates)
            return {Outcome::Updated, {}, false};
        return {Outcome::Skipped, duplicateSkippedMessage(), false};
    case ImportStatus::MissingRegion:
        if (choices.createMissingRegions)
            return {Outcome::Added, {}, true};
        return {Outcome::Skipped, missingRegionSkippedMessage(row.region.names), false};
    case ImportStatus::Invalid:
        break;
    }
    return {Outcome::Skipped, row.reason, false};
}
