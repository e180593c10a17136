#pragma once

// The process holds the directory's key and the passphrases typed in. A core
// dump would put them in a file on the disk, and a debugger attached by
// another program of the same user could read them; so, as password managers
// do, the program forbids both as it starts.
namespace CoreDumps {

// Sets the core file size limit to nothing (inherited by the processes
// started from here) and marks this process as not dumpable, which also
// keeps other unprivileged processes from reading its memory. Where the
// system refuses, the program goes on as it is.
void forbid();

} // namespace CoreDumps
