#pragma once

#include "core/import/importedrow.h"

// How many rows of an import have each status, for the top of the preview.
struct ImportCounts {
    qint64 newSpots = 0;
    qint64 duplicates = 0;
    qint64 missingRegion = 0;
    qint64 invalid = 0;
    qint64 notSpots = 0;
    // Rows to add (new, or in a missing region) whose date cell holds no
    // date: the user chooses what becomes of them.
    qint64 unreadableDates = 0;
    // Rows naming a region without a path that the directory lacks: the user
    // chooses where it is made.
    qint64 bareNewRegions = 0;
    // Invalid rows that leave 钓场规模, 鱼情 or 具体地址 empty, or name no
    // region: a value given for all of them in the preview would help.
    qint64 lackingFields = 0;
    qint64 lackingRegion = 0;

    void add(ImportStatus status)
    {
        // In the order of ImportStatus.
        static constexpr qint64 ImportCounts::*kByStatus[] = {&ImportCounts::newSpots, &ImportCounts::duplicates,
                                                               &ImportCounts::missingRegion, &ImportCounts::invalid,
                                                               &ImportCounts::notSpots};
        ++(this->*kByStatus[int(status)]);
    }
    void add(const ImportedRow &row)
    {
        add(row.status);
        if (row.dateUnreadable && (row.status == ImportStatus::New || row.status == ImportStatus::MissingRegion))
            ++unreadableDates;
        if (row.namesBareNewRegion())
            ++bareNewRegions;
        lackingFields += row.status == ImportStatus::Invalid && row.lacksRequired;
        lackingRegion += row.status == ImportStatus::Invalid && row.lacksRegion;
    }
    qint64 total() const { return newSpots + duplicates + missingRegion + invalid + notSpots; }

    friend bool operator==(const ImportCounts &, const ImportCounts &) = default;
};
