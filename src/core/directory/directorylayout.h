#pragma once

class Connection;

// The tables and columns of a directory file that the program's statements
// read and write: `qy` (id, qy, pid) and `fish` (id, qyid, reservoir, scale,
// manage, address, connect, phone, yq, bz, jm, add_time). A keyed file of
// another program opens as well as a directory does, and would only fail at
// its first list; a file is checked against this before the window goes
// over to it. Other tables (a recycle bin, positions) may be there too.
namespace DirectoryLayout {

// Opens the file on `connection` and throws DatabaseError, naming the file,
// when it does not open or lacks one of the tables or columns (the missing
// ones go to the log only).
void require(Connection &connection);

} // namespace DirectoryLayout
