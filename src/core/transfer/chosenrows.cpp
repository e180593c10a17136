/*
 * Counts the rows that a set of ranges covers, and puts ranges in order by clamping, sorting and
 * one joining pass.
 */
#include "core/transfer/chosenrows.h"

#include <algorithm>

qint64 ChosenRows::count() const
{
    qint64 rows = 0;
    for (const Range &range : ranges)
        rows += qint64(range.last) - range.first + 1;
    return rows;
}

QList<ChosenRows::Range> ChosenRows::normalized(QList<Range> ranges, int rowCount)
{
    QList<Range> within;
    for (Range range : ranges) {
        range.first = std::max(range.first, 0);
        range.last = std::min(range.last, rowCount - 1);
        if (range.first <= range.last)
            within.append(range);
    }
    std::sort(within.begin(), within.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    QList<Range> joined;
    for (const Range &range : within) {
        // Sorted starts make the last joined range the sole candidate: 0-4 then 5-9 becomes 0-9,
        // and max keeps 0-9 whole when 2-4 follows.
        if (!joined.isEmpty() && qint64(range.first) <= qint64(joined.last().last) + 1)
            joined.last().last = std::max(joined.last().last, range.last);
        else
            joined.append(range);
    }
    return joined;
}
