#pragma once

#include <QtGlobal>

// Why a row of a change was left as it is when the change was taken back or
// made again.
enum class LeftBecause {
    ChangedSince, // another window or program changed it since
    Gone,         // another window or program deleted it
    NotInBin,     // it is no longer in the recycle bin (restored, or removed for good)
    RegionGone,   // the region the spot was in is gone; it stays in the bin
    ParentGone,   // the region's parent is gone; it stays in the bin
    NotEmpty,     // the region holds spots or regions now
    NameTaken,    // a region of that name hangs under the same parent now
    ParentInside, // it would hang under itself or a region below it
};

// What came of taking a change back or making it again: the rows put as the
// change left them, and those left as they are, with why the first was.
struct ChangeOutcome {
    qint64 done = 0;
    qint64 left = 0;
    LeftBecause why = LeftBecause::ChangedSince;

    void leave(LeftBecause reason)
    {
        if (left++ == 0)
            why = reason;
    }
    void add(const ChangeOutcome &other)
    {
        done += other.done;
        if (other.left > 0 && left == 0)
            why = other.why;
        left += other.left;
    }
    // Nothing could be done: the change cannot be taken back (or made again).
    bool refused() const { return done == 0 && left > 0; }
};
