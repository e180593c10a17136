/*
 * Reads a sheet in a single sweep and turns its rows into checked ones. Until the row of titles is
 * settled, rows wait in a short list or are dropped; settling it builds the row checker. From then
 * on each row below the titles passes through the checker, then the record of earlier rows, which
 * may mark it as a repeat, and only then reaches the caller.
 */
#include "core/import/importpass.h"

#include "core/directory/directorystore.h"
#include "core/import/sheetreader.h"
#include "core/settings/clock.h"

#include <QList>

namespace {
// Rows between two reports of progress.
constexpr int kProgressEvery = 2048;
} // namespace

// The connection must outlive the pass: regions are read here, but spots are looked up on it while
// run is going.
ImportPass::ImportPass(ImportSource source, Connection &connection)
    : m_source(std::move(source)), m_regions(DirectoryStore(&connection).regionRows()), m_existing(connection)
{
}

qint64 ImportPass::run(const std::atomic_bool *cancel, const std::function<void(const ImportedRow &)> &onRow,
                       const std::function<void(double)> &onProgress, const Titles &onTitles)
{
    const std::unique_ptr<SheetReader> reader = SheetReader::open(m_source.path, {m_source.encoding, cancel});
    // An unset checker means that no titles are known yet, which the loop below tests; clearing
    // both lets run start afresh.
    m_checker.reset();
    m_earlier = {};
    const auto takeTitles = [&](const SheetRow &titles) {
        if (titles.cells.size() > 0)
            reader->setTitleWidth(titles.cells.size());
        m_titleRow = titles.number;
        m_mapping = m_source.mapping ? *m_source.mapping : ColumnMapping::fromTitles(titles.cells);
        m_checker.emplace(
            m_mapping, m_regions,
            [this](const QString &regionId, QString &name) { return m_existing.named(regionId, name); }, Clock::today());
        m_checker->setDefaultRegion(m_source.defaultRegionId);
        m_checker->setFillIns(m_source.fillIns);
        if (onTitles)
            onTitles(m_mapping, m_titleRow);
    };
    qint64 handed = 0;
    auto check = [&](const SheetRow &row) {
        ImportedRow checked = m_checker->check(row);
        m_earlier.mark(checked);
        onRow(checked);
        ++handed;
        if (handed % kProgressEvery == 0)
            onProgress(reader->progress());
    };

    // Rows read while the titles are looked for; when none of them has
    // titles, the first is taken for the titles.
    QList<SheetRow> first;
    const auto takeFirstAsTitles = [&] {
        takeTitles(first.takeFirst());
        for (const SheetRow &waiting : std::as_const(first))
            check(waiting);
        first.clear();
    };
    SheetRow row;
    while (reader->next(row)) {
        if (m_checker) {
            if (row.number > m_titleRow)
                check(row);
            continue;
        }
        if (m_source.mapping) {
            // The user's matching: the rows down to its row of titles are left.
            if (row.number >= m_source.titleRow) {
                // The reader may not deliver the row of titles itself: with titleRow 3 and rows 2
                // and 5 read, row 5 brings in an empty row 3 as the titles and is then checked as
                // a spot.
                takeTitles(row.number == m_source.titleRow ? row : SheetRow{m_source.titleRow, {}, {}});
                if (row.number > m_titleRow)
                    check(row);
            }
            continue;
        }
        if (ColumnMapping::fromTitles(row.cells).matchedCount() >= 2) { // a row of titles
            takeTitles(row);
            first.clear();
            continue;
        }
        first.append(row);
        if (first.size() == kTitleSearchRows)
            takeFirstAsTitles();
    }
    // The file ended before ten rows had waited: of three, the first becomes the titles and two
    // are checked.
    if (!m_checker && !first.isEmpty())
        takeFirstAsTitles();
    m_encoding = reader->encoding();
    m_encodingDoubt = reader->encodingDoubt();
    m_leftOut = reader->leftOut();
    m_waypoints = reader->holdsWaypoints();
    onProgress(1.0);
    return handed;
}
