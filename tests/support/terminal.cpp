/*
 * Opens a pseudo-terminal pair and works on it by file descriptor: a test waits in waitForQuiet()
 * until echo is off, sends keys with type() and collects the output with screen().
 */
#include "support/terminal.h"

#include <QElapsedTimer>
#include <QThread>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    ::openpty(&user, &terminal, nullptr, nullptr, nullptr);
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(user);
    ::close(terminal);
}

bool echoIsOn(int fd)
{
    struct termios settings {};
    // A descriptor whose settings cannot be read gives false, the same as echo being off.
    return ::tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ECHO);
}

bool waitForQuiet(int fd, int timeoutMs)
{
    QElapsedTimer since;
    since.start();
    while (echoIsOn(fd)) {
        if (since.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool type(int fd, const QByteArray &keys)
{
    return ::write(fd, keys.constData(), std::size_t(keys.size())) == keys.size();
}

QByteArray screen(int fd, int quietMs)
{
    QByteArray shown;
    char chunk[256];
    struct pollfd ready {fd, POLLIN, 0};
    // Each chunk starts the quiet time anew: with 100 ms, output arriving every 50 ms keeps the
    // loop going.
    while (::poll(&ready, 1, quietMs) > 0 && (ready.revents & POLLIN)) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        shown.append(chunk, n);
    }
    return shown;
}
