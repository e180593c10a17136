/*
 * Makes a trial run of an import: a pass over the file feeds each checked row to the counts and to
 * ImportDecision, whose outcomes build the report of what writing would do. Rows for display are
 * shortened and gathered in a batch that the progress callback hands on and empties, so rows and
 * progress reach the caller together. What the pass learned of the file is copied once it ends.
 */
#include "core/import/importpreview.h"

#include "core/text/excerpt.h"

#include <algorithm>

ImportedRow ImportPreview::kept(const ImportedRow &row)
{
    const auto cut = [](const QString &text) { return excerpt(text, kKeptCharacters); };
    ImportedRow k = row;
    k.reason = cut(row.reason);
    for (QString SpotFields::*member : kImportFieldMembers)
        if (member)
            k.fields.*member = cut(k.fields.*member);
    for (QStringList *names : {&k.region.names, &k.region.missingNames})
        for (QString &name : *names)
            name = cut(name);
    if (k.region.names.size() > kKeptCharacters) {
        // A path of countless names: its start tells enough.
        k.region.names = k.region.names.mid(0, kKeptCharacters);
        k.region.missingNames = k.region.missingNames.mid(0, kKeptCharacters);
    }
    k.region.candidateIds = k.region.candidateIds.mid(0, 1);
    k.existingFields = {}; // only the writer needs them
    for (FieldChange &change : k.changes) {
        change.before = cut(change.before);
        change.after = cut(change.after);
    }
    // Not among the members cut above; an unreadable date is the cell's own text, so it can be of
    // any length.
    k.addedDate = cut(row.addedDate);
    return k;
}

ImportPreview::Summary ImportPreview::run(const ConnectionSettings &settings, const ImportSource &source,
                                          const ImportChoices &choices, const std::atomic_bool *cancel,
                                          const Titles &onTitles, const Batch &onBatch)
{
    ConnectionSettings reading = settings;
    reading.readOnly = true;
    reading.createIfMissing = false;
    reading.pageCacheBudgetBytes = 0;
    Connection connection(reading);
    // Lets work on the database stop as well as the reading of the file; cancel may be null.
    connection.setStopCheck([cancel] { return cancel && cancel->load(); });
    ImportPass pass(source, connection);
    Summary summary;
    QList<ImportedRow> batch;
    qint64 keptSoFar = 0;
    pass.run(
        cancel,
        [&](const ImportedRow &row) {
            summary.counts.add(row);
            const ImportDecision decision = ImportDecision::of(row, choices);
            summary.wouldDo.add(decision.outcome, row.number, decision.reason);
            // Counted over all batches, as batch is emptied at each report: of 12000 rows, 12000
            // are counted and 10000 kept.
            if (onBatch && keptSoFar < kKeptRows) {
                batch.append(kept(row));
                ++keptSoFar;
            }
        },
        [&](double fraction) {
            // The receiver must copy the rows it keeps, as the list is emptied right after.
            if (onBatch)
                onBatch(batch, summary.counts, fraction);
            batch.clear();
        },
        onTitles);
    // The pass ends with a last report of progress, which handed on the rest.
    summary.mapping = pass.mapping();
    summary.titleRow = pass.titleRow();
    summary.encoding = pass.encoding();
    summary.encodingDoubt = pass.encodingDoubt();
    summary.waypoints = pass.readWaypoints();
    summary.leftOut = pass.leftOut();
    // The paths are worked out only when a region may have to be picked, since that walks through
    // every region.
    if (summary.counts.bareNewRegions > 0 || summary.counts.lackingRegion > 0 || !source.defaultRegionId.isEmpty()) {
        for (const RegionRow &region : pass.regions().rows())
            summary.regionPaths.append({region.id, pass.regions().pathOf(region.id)});
        std::sort(summary.regionPaths.begin(), summary.regionPaths.end(),
                  [](const auto &a, const auto &b) { return a.second < b.second; });
    }
    return summary;
}
