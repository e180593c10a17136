#pragma once

#include "core/import/importedrow.h"

// How many rows of an import have each status, for the top of the preview.
struct ImportCounts {
    qint64 newSpots = 0;
    qint64 duplicates = 0;
    qint64 missingRegion = 0;
    qint64 invalid = 0;

    void add(ImportStatus status)
    {
        switch (status) {
        case ImportStatus::New:
            ++newSpots;
            break;
        case ImportStatus::Duplicate:
            ++duplicates;
            break;
        case ImportStatus::MissingRegion:
            ++missingRegion;
            break;
        case ImportStatus::Invalid:
            ++invalid;
            break;
        }
    }
    qint64 total() const { return newSpots + duplicates + missingRegion + invalid; }

    friend bool operator==(const ImportCounts &, const ImportCounts &) = default;
};
