#pragma once

#include "core/import/columnmapping.h"
#include "core/import/earlierrows.h"
#include "core/import/importedrow.h"
#include "core/import/importrowchecker.h"
#include "core/import/textencoding.h"

#include <atomic>
#include <functional>
#include <optional>

// Which file an import reads and how.
struct ImportSource {
    QString path;
    TextEncoding encoding = TextEncoding::Auto;
    // The matching of columns the user settled on, and the number of the row
    // of titles it was made for; unset: both are found in the file.
    std::optional<ColumnMapping> mapping;
    qint64 titleRow = 0;
    // For rows that leave them empty: the region they go into (its key;
    // empty: such rows are invalid), and the 钓场规模, 鱼情 and 具体地址
    // they take (ImportRowChecker::setFillIns).
    QString defaultRegionId;
    SpotFields fillIns;
};

// One reading of an imported file, from its first row to its last: finds the
// row of titles, matches the columns by them, and checks every row below it.
// The preview and the writer each make one (for the window and the command
// line alike), so that each sees the file the same way. A row that repeats an
// earlier row of the file is handed on as its Duplicate (EarlierRows).
//
// The row of titles is the first of the file's first rows (kTitleSearchRows)
// whose cells match at least two fields; rows above it (a caption such as
// "会员钓场名录") are no spots. When none does, the first row is taken for the
// titles and the user matches the columns by hand.
class ImportPass {
public:
    static constexpr int kTitleSearchRows = 10;

    // Reads the directory's regions on `connection` at once, and the spots
    // of a region there when a row first names it (ExistingSpots). Throws
    // DatabaseError.
    ImportPass(ImportSource source, Connection &connection);
    ImportPass(const ImportPass &) = delete;
    ImportPass &operator=(const ImportPass &) = delete;

    using Titles = std::function<void(const ColumnMapping &mapping, qint64 titleRow)>;
    // Reads the file and hands every checked row to `onRow`; returns how
    // many it handed on. `onProgress` gets the fraction read every so often;
    // `onTitles` runs once the row of titles is known, before the first row
    // below it is handed on (not at all for a file without rows). Throws as
    // SheetReader does (StoppedOnRequest when `cancel` is set).
    qint64 run(const std::atomic_bool *cancel, const std::function<void(const ImportedRow &)> &onRow,
               const std::function<void(double)> &onProgress, const Titles &onTitles = {});

    // Known once run has found them.
    const ColumnMapping &mapping() const { return m_mapping; }
    qint64 titleRow() const { return m_titleRow; }
    // The encoding a CSV file was read in (Auto for a workbook, or a file
    // that held ASCII alone).
    TextEncoding encoding() const { return m_encoding; }
    // What the reader says when that reading leaves bytes invalid.
    const QString &encodingDoubt() const { return m_encodingDoubt; }
    // What the reader left out of a GPS file (its track points); empty when nothing.
    const QString &leftOut() const { return m_leftOut; }
    // The file holds waypoints (GPX) rather than a table.
    bool readWaypoints() const { return m_waypoints; }

    const RegionResolver &regions() const { return m_regions; }

private:
    ImportSource m_source;
    RegionResolver m_regions;
    ExistingSpots m_existing;
    ColumnMapping m_mapping;
    qint64 m_titleRow = 0;
    TextEncoding m_encoding = TextEncoding::Auto;
    QString m_encodingDoubt;
    QString m_leftOut;
    bool m_waypoints = false;
    std::optional<ImportRowChecker> m_checker;
    EarlierRows m_earlier;
};
