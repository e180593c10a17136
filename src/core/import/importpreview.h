#pragma once

#include "core/database/connection.h"
#include "core/import/importcounts.h"
#include "core/import/importdecision.h"
#include "core/import/importreport.h"
#include "core/import/importpass.h"

#include <QList>

#include <atomic>
#include <functional>

// What an import would do, found without writing anything, for a worker
// thread: the file read and every row checked against the directory on a
// read-only connection of its own. Every row is counted; only the first
// kKeptRows are handed on for display, each of their texts cut to
// kKeptCharacters, so memory stays small whatever the file holds (beside
// the few hashes per row that tell a repeated row, EarlierRows).
class ImportPreview {
public:
    static constexpr int kKeptRows = 10000;
    static constexpr int kKeptCharacters = 200;

    struct Summary {
        ImportCounts counts;
        ColumnMapping mapping;
        qint64 titleRow = 0;
        TextEncoding encoding = TextEncoding::Auto; // the encoding the file was read in
        QString encodingDoubt; // when that reading leaves bytes invalid, a sentence saying so
        // What writing would do under the choices given (no region is
        // counted as created: none is).
        ImportReport wouldDo;
        // Every region's key and path from the top, sorted by path, when a
        // row names a region without a path that is to be made, or names
        // none (or the rows that name none go into a region chosen before):
        // where they go is picked among them.
        QList<std::pair<QString, QString>> regionPaths;
        // A GPS file's waypoints, and what of the file was left out.
        bool waypoints = false;
        QString leftOut;
    };
    // Rows kept since the last call, the counts so far and the fraction read.
    using Batch = std::function<void(const QList<ImportedRow> &rows, const ImportCounts &counts, double fraction)>;
    // The row of titles and the matching, once found.
    using Titles = ImportPass::Titles;

    // Throws as SheetReader does (StoppedOnRequest when `cancel` is set),
    // and DatabaseError when the directory cannot be read.
    static Summary run(const ConnectionSettings &settings, const ImportSource &source, const ImportChoices &choices,
                       const std::atomic_bool *cancel, const Titles &onTitles = {}, const Batch &onBatch = {});

    // The row as it is kept for display: every text cut to kKeptCharacters.
    static ImportedRow kept(const ImportedRow &row);
};
