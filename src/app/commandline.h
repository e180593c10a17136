#pragma once

#include "app/commandlineoptions.h"

// The program without a window: the help, the version, a refused command line
// (each in the locale's language), and for scripts `tenkaro --export FILE
// [--search TEXT]`, which writes the list (every spot, or those the search
// finds) of the directory in the current folder to FILE, .xlsx or .csv by its
// name, and says how many spots went where. The directory's key comes from
// FIDB_KEY (or is the built-in one), or is asked on the terminal when that
// does not open the file (TerminalUnlock).
namespace CommandLine {

// The folder a relative FILE is taken from: the one the launcher reports in
// TENKARO_CALLER_DIR (it works in the data folder), else the current folder.
// The variable is taken out of the environment.
QString callerFolder();

// Does what `options` ask when that is not the window; the exit status:
// 0 done, 1 failed, 2 wrong command line.
int answer(const CommandLineOptions &options);

} // namespace CommandLine
