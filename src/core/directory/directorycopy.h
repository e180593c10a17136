#pragma once

#include <functional>

class Connection;

// Copies a directory's two tables, every row with its key, from one home to
// the other: a file's to a server (an upload) or a server's to a new file (a
// back-up). What is read is one moment's rows (a read-only connection reads
// a snapshot); what is written goes into the transaction the caller has
// open on the target, whose tables are there and empty.
namespace DirectoryCopy {

struct Counts {
    int regions = 0;
    int spots = 0;
};

// Asked with the number of rows copied so far, every few hundred rows;
// false stops the copy (StoppedOnRequest).
using Progress = std::function<bool(int rows)>;

// Throws DatabaseError; a row that a server cannot hold (a region key that
// is no whole number, which a file may hold) is named, and nothing more of
// the copy is written.
Counts copy(Connection &from, Connection &to, const Progress &progress = {});

} // namespace DirectoryCopy
