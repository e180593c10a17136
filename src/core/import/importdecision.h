#pragma once

#include "core/import/importedrow.h"
#include "core/import/importreport.h"

// What the user chose in the preview (or on the command line) for the rows
// that need a choice.
struct ImportChoices {
    // A row of the same name as a spot already in its region rewrites that
    // spot; otherwise it is skipped.
    bool updateDuplicates = false;
    // A row whose region the directory lacks creates it under the path the
    // row gives; otherwise it is skipped.
    bool createMissingRegions = false;
};

// What becomes of a checked row under the user's choices, and why, in the
// words the preview and the report use.
struct ImportDecision {
    ImportReport::Outcome outcome = ImportReport::Outcome::Skipped;
    QString reason; // why a row is skipped
    bool createsRegion = false;

    static ImportDecision of(const ImportedRow &row, const ImportChoices &choices);

    static QString duplicateSkippedMessage();
    static QString missingRegionSkippedMessage(const QStringList &names);
};
