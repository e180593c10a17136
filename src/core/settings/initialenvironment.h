#pragma once

#include <QByteArray>

// Taking a secret out of the environment the program was started with.
// Removing a variable (unsetenv) only drops it from the process's list; the
// text the program was started with stays in its memory, where
// /proc/PID/environ shows it to anyone allowed to look, for the program's
// whole life. So the text is overwritten as well.
namespace InitialEnvironment {

// The variable's value (empty when it is not set). Afterwards it is no longer
// in the environment, so no process started from here inherits it, and its
// bytes in the start-up environment are zeros.
QByteArray take(const char *name);

} // namespace InitialEnvironment
