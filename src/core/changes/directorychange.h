#pragma once

#include "core/directory/changeoutcome.h"

#include <QString>

class DirectoryStore;

// One change the user made to the directory, which can be taken back and
// made again. Each works on the rows the change wrote, and only where they
// still hold what it (or its last undo or redo) left there: a row changed or
// deleted since by another window or program is left as it is, and is no
// longer the change's. Each undo and redo is one transaction on the store's
// connection; it fails (DatabaseError, or StoppedOnRequest when the
// connection's stop check stops it) leaving the file and the change as they
// were.
class DirectoryChange {
public:
    virtual ~DirectoryChange() = default;

    virtual ChangeOutcome undo(DirectoryStore &store) = 0;
    virtual ChangeOutcome redo(DirectoryStore &store) = 0;

    // Whether it may touch so many rows that it runs on a connection of its
    // own in the background.
    virtual bool isLarge() const { return false; }
    // Whether it adds, changes or removes regions.
    virtual bool touchesRegions() const { return false; }
    // The spot to show once it is taken back or made again; empty for none.
    virtual QString spotToShow() const { return {}; }
};
