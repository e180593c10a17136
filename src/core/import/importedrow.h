#pragma once

#include "core/directory/spotfields.h"
#include "core/import/regionmatch.h"

#include <QString>

// What a row of an imported file would do.
enum class ImportStatus {
    New,           // a spot to add
    Duplicate,     // its region already has a spot of that name: skipped, or updated if the user says so
    MissingRegion, // its region is not in the directory: created first, or the row skipped, as the user says
    Invalid,       // cannot be imported; `reason` says why
};

// One row of an imported file, checked.
struct ImportedRow {
    qint64 number = 0; // the row's number in the file
    ImportStatus status = ImportStatus::Invalid;
    // Invalid: why, in the spot editor's words where it has them.
    // MissingRegion: the spot editor's message for a region it does not know,
    // for when the user chooses to skip such rows.
    QString reason;
    // The spot as the row gives it; `fields.region` is the region's name (the
    // last name of the path when the region is still missing).
    SpotFields fields;
    QString addedDate; // "yyyy-m-d": the row's date, or today's
    RegionMatch region;
    // Duplicate: the key of the spot already there.
    QString existingSpotId;
};
