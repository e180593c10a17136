#pragma once

#include "core/directory/spotfields.h"
#include "core/import/importfield.h"
#include "core/import/regionmatch.h"

#include <QList>
#include <QString>

// What a row of an imported file would do.
enum class ImportStatus {
    New,           // a spot to add
    Duplicate,     // its region already has a spot of that name, or an earlier row of the file gave it:
                   // skipped, or the stored spot updated if the user says so
    MissingRegion, // its region is not in the directory: created first, or the row skipped, as the user says
    Invalid,       // cannot be imported; `reason` says why
    NotASpot,      // a total or a note below the table; `reason` says which
};

// The fields a row is compared with a stored namesake by, and that an
// update may change: every field but the name, the region and the date added.
inline constexpr ImportField kComparedFields[] = {
    ImportField::Scale, ImportField::ManagingBody,  ImportField::Address, ImportField::Contact,
    ImportField::Phone, ImportField::FishSituation, ImportField::Remarks,
};

// A field an update would change: what is stored, what the file gives
// (Position for the position, as "纬度, 经度").
struct FieldChange {
    ImportField field = ImportField::None;
    QString before;
    QString after;
};

// One row of an imported file, checked.
struct ImportedRow {
    qint64 number = 0; // the row's number in the file
    ImportStatus status = ImportStatus::Invalid;
    // Invalid, NotASpot: why, in the spot editor's words where it has them.
    // MissingRegion: the spot editor's message for a region it does not know,
    // for when the user chooses to skip such rows.
    // Duplicate of several stored namesakes: why none of them is touched.
    QString reason;
    // The spot as the row gives it (the name without blanks around it);
    // `fields.region` is the region's name (the last name of the path when
    // the region is still missing).
    SpotFields fields;
    // "yyyy-m-d": the row's date, or today's when the cell is empty; the
    // cell's text as written when it holds no date (`dateUnreadable`).
    QString addedDate;
    bool dateGiven = false;      // the date cell is not empty
    bool dateUnreadable = false; // ... and holds no date
    RegionMatch region;
    // Duplicate of a stored spot: its key, its stored fields and what
    // updating it with the row would change (only fields the row fills).
    // Empty when the row repeats an earlier row of the file, or several
    // stored spots of which none is the row's.
    QString existingSpotId;
    SpotFields existingFields;
    QList<FieldChange> changes;
    // Duplicate of an earlier row of the file: that row's number.
    qint64 sameAsRow = 0;
    // Invalid for an empty 钓场规模, 鱼情 or 具体地址, or for naming no region:
    // a value given in the preview for such rows would help.
    bool lacksRequired = false;
    bool lacksRegion = false;
    // A field was left empty by the row and takes the preview's value.
    bool filledIn = false;

    // A region named without a path that the directory lacks: where it is
    // made is the user's choice.
    bool namesBareNewRegion() const
    {
        return status == ImportStatus::MissingRegion && region.existingId.isEmpty() && region.names.size() == 1;
    }
};
