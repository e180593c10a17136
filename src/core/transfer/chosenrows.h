#pragma once

#include "core/database/rowset.h"

#include <QList>

// Rows of a list on show that the user chose, to copy or write out: the rows
// themselves (their blocks shared, so a copy is cheap and can be read on a
// worker thread) and which of them, as ranges of row numbers. A selection
// over a million rows is one range, never a million entries.
struct ChosenRows {
    // Row numbers `first` to `last`, both included.
    struct Range {
        int first;
        int last;
        bool operator==(const Range &) const = default;
    };

    RowSet rows;
    // Ascending, apart from one another, within the rows (see normalized()).
    QList<Range> ranges;

    // How many rows are chosen.
    qint64 count() const;
    // Calls `each(row)` for every chosen row, in the list's order, until it
    // returns false.
    template <typename Each>
    void forEachRow(Each each) const
    {
        for (const Range &range : ranges)
            for (int row = range.first; row <= range.last; ++row)
                if (!each(row))
                    return;
    }

    // `ranges` in the list's order, each row once: cut to rows 0 to
    // `rowCount` - 1, empty ones dropped, overlapping and touching ones
    // joined. Costs the number of ranges, never the number of rows.
    static QList<Range> normalized(QList<Range> ranges, int rowCount);
};
