#pragma once

#include <QStringList>

// The program without a window, for scripts: `tenkaro --export FILE
// [--search TEXT]` writes the list (every spot, or those the search finds) of
// the directory in the current folder to FILE, .xlsx or .csv by its name, and
// says how many spots went where.
namespace CommandLine {

// True when the arguments ask for work without a window.
bool wantsNoWindow(const QStringList &arguments);

// Does that work; the process's exit code.
int run(const QStringList &arguments);

} // namespace CommandLine
