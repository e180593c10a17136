#pragma once

#include <QByteArray>

// A pseudo-terminal for tests of what is asked on a terminal: the program's
// end (the terminal) and the user's end, where the test types and reads.
struct PseudoTerminal {
    int user = -1;
    int terminal = -1;
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;
};

bool echoIsOn(int fd);
// Waits until the program has turned echo off, as a user waits for the
// prompt before typing (what is typed before is echoed by the terminal).
[[nodiscard]] bool waitForQuiet(int fd, int timeoutMs = 10000);
[[nodiscard]] bool type(int fd, const QByteArray &keys);
// Everything the terminal showed until it has been quiet for `quietMs`.
QByteArray screen(int fd, int quietMs = 100);
