#pragma once

#include "core/database/connection.h"
#include "core/import/importdecision.h"
#include "core/import/importpass.h"
#include "core/import/importreport.h"

#include <atomic>

class ImportChanges;
#include <functional>

// Writes the rows of an imported file into the directory, for a worker
// thread: all of them or none, in one transaction. The file is read again
// from its start and every row checked again against the directory as it is
// now, once the write lock is held (the preview only showed what would
// happen), so no row is kept but a few hashes of each (EarlierRows). New
// rows are added with the spot editor's insert and short code, their
// managing body as the file gives it and the date added the row's date, or
// its text as written when the user chose that, or today's for an empty
// cell; the stored spot a row repeats gets the fields the row fills with the
// editor's update when the user chose that; regions the directory lacks are
// created when the user chose that (MissingRegions).
//
// Cancelling (the flag, looked at every block of the file and every few
// thousand engine steps) or any failure rolls everything back and throws:
// StoppedOnRequest, or DatabaseError with the reason.
namespace ImportWriter {

// Rows written so far and the fraction of the file read.
using Progress = std::function<void(qint64 rows, double fraction)>;

// On a connection of its own made with `settings` (the window's, read-write).
// `changes`, when given, notes what was written, so that it can be undone.
ImportReport write(const ConnectionSettings &settings, const ImportSource &source, const ImportChoices &choices,
                   const std::atomic_bool *cancel, const Progress &progress = {}, ImportChanges *changes = nullptr);

} // namespace ImportWriter
