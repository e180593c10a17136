#pragma once

#include <QString>

// Asks for a passphrase on a terminal without showing what is typed, for the
// program's command line: the prompt goes to the terminal, echo is off while
// the line is read (line editing still works) and is back on afterwards, also
// when an interrupt (Ctrl+C), a hang-up or a termination ends the program
// meanwhile.
namespace TerminalPassphrase {

enum class Status {
    Read,
    // There is no terminal to ask on: a script without one.
    NoTerminal,
    // The input ended (Ctrl+D) before a line came.
    EndOfInput,
    Failed,
};

struct Result {
    Status status = Status::Failed;
    QString passphrase;
};

// The longest line kept, in bytes; what follows on the line is read and
// dropped. (A terminal's line holds about 4 KiB.)
constexpr int kMaxBytes = 1024;

// Asks on the process's controlling terminal (/dev/tty), whatever its
// standard input and output are.
Result ask(const QString &prompt);

// Asks on the open terminal `fd`; NoTerminal when it is not one.
Result askOn(int fd, const QString &prompt);

} // namespace TerminalPassphrase
