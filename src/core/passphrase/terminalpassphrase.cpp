#include "core/passphrase/terminalpassphrase.h"

#include <QByteArray>
#include <QScopeGuard>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace TerminalPassphrase {

namespace {

constexpr std::array kRestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler needs to put the terminal back. Only one prompt
// runs at a time.
int g_terminal = -1;
struct termios g_saved;
std::array<struct sigaction, kRestoringSignals.size()> g_previous;
volatile std::sig_atomic_t g_interrupted = 0;

void restoreAndResignal(int signal)
{
    ::tcsetattr(g_terminal, TCSANOW, &g_saved);
    (void)!::write(g_terminal, "\n", 1);
    g_interrupted = 1;
    for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
        if (kRestoringSignals[i] == signal)
            ::sigaction(signal, &g_previous[i], nullptr);
    }
    // Delivered as soon as this handler returns, to whatever handled it
    // before; when the program goes on, the prompt ends (see askOn).
    ::raise(signal);
}

// Echo off for one scope; the terminal's settings come back when it ends or
// when a signal ends the program. A signal the program ignores stays ignored.
class QuietTerminal {
public:
    explicit QuietTerminal(int fd) : m_fd(fd)
    {
        if (::tcgetattr(fd, &g_saved) != 0)
            return;
        g_terminal = fd;
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = restoreAndResignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: an interrupted read returns, so that the prompt
        // can end when the program survives the signal.
        for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
            ::sigaction(kRestoringSignals[i], nullptr, &g_previous[i]);
            if (g_previous[i].sa_handler != SIG_IGN)
                ::sigaction(kRestoringSignals[i], &action, nullptr);
        }
        struct termios quiet = g_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
        m_quiet = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~QuietTerminal()
    {
        if (g_terminal != m_fd)
            return;
        for (std::size_t i = 0; i < kRestoringSignals.size(); ++i)
            ::sigaction(kRestoringSignals[i], &g_previous[i], nullptr);
        if (!g_interrupted)
            ::tcsetattr(m_fd, TCSAFLUSH, &g_saved);
        g_terminal = -1;
    }
    QuietTerminal(const QuietTerminal &) = delete;
    QuietTerminal &operator=(const QuietTerminal &) = delete;

    bool isQuiet() const { return m_quiet; }

private:
    int m_fd;
    bool m_quiet = false;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

Result askOn(int fd, const QString &prompt)
{
    if (fd < 0 || !::isatty(fd))
        return {Status::NoTerminal, {}};
    if (!writeAll(fd, prompt.toLocal8Bit()))
        return {Status::Failed, {}};

    QByteArray line;
    line.reserve(kMaxBytes);
    // Overwritten before it is freed: the line held the passphrase.
    const auto wipe = qScopeGuard([&] { line.fill('\0'); });
    bool ended = false;
    {
        const QuietTerminal quiet(fd);
        if (!quiet.isQuiet())
            return {Status::Failed, {}};
        for (;;) {
            char c = 0;
            const ssize_t n = ::read(fd, &c, 1);
            if (g_interrupted)
                return {Status::Failed, {}};
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return {Status::Failed, {}};
            if (n == 0) {
                ended = line.isEmpty();
                break;
            }
            if (c == '\n')
                break;
            if (line.size() < kMaxBytes)
                line.append(c);
        }
    }
    // The Enter key the user pressed was not echoed either.
    writeAll(fd, "\n");
    if (ended)
        return {Status::EndOfInput, {}};
    if (line.endsWith('\r'))
        line.chop(1);
    return {Status::Read, QString::fromLocal8Bit(line)};
}

Result ask(const QString &prompt)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {Status::NoTerminal, {}};
    const Result result = askOn(fd, prompt);
    ::close(fd);
    return result;
}

} // namespace TerminalPassphrase
