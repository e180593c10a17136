/*
 * Tests asking for a passphrase on a terminal: the line is read, nothing typed is shown, and the
 * terminal echoes again afterwards. askOn is tried on a given descriptor and ask on the
 * controlling terminal. The test plays the user on the other end of a pseudo-terminal, and must
 * wait until echo is off before it types.
 */
#include "core/passphrase/terminalpassphrase.h"
#include "support/coretest.h"
#include "support/terminal.h"

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TerminalPassphrase::Status;

const QString kPrompt = QStringLiteral("请输入密钥：");

} // namespace

class TestTerminalPassphrase : public QObject {
    Q_OBJECT
private slots:
    void readsALineWithoutEchoingIt_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("passphrase");
        QTest::newRow("a passphrase") << QByteArray("秘密 pass phrase\n") << int(Status::Read) << "秘密 pass phrase";
        // 0x7f is the terminal's erase key. It removes the X, so secreX followed by t is read as
        // secret.
        QTest::newRow("with a mistake erased") << QByteArray("secreX\x7ft\n") << int(Status::Read) << "secret";
        QTest::newRow("an empty line") << QByteArray("\n") << int(Status::Read) << "";
        QTest::newRow("Ctrl+D") << QByteArray("\x04") << int(Status::EndOfInput) << "";
        // Input beyond kMaxBytes is cut off, not refused: 100 surplus bytes are typed and exactly
        // kMaxBytes come back, still with status Read.
        QTest::newRow("longer than kept") << QByteArray(TerminalPassphrase::kMaxBytes + 100, 'k') + "\n"
                                          << int(Status::Read) << QString(TerminalPassphrase::kMaxBytes, u'k');
    }
    void readsALineWithoutEchoingIt()
    {
        QFETCH(QByteArray, keys);
        QFETCH(int, status);
        QFETCH(QString, passphrase);
        PseudoTerminal pty;
        QVERIFY(echoIsOn(pty.terminal));
        TerminalPassphrase::Result result;
        // askOn blocks until a line arrives, so it runs on its own thread while this one types.
        std::thread asking([&] { result = TerminalPassphrase::askOn(pty.terminal, kPrompt); });
        const bool quiet = waitForQuiet(pty.terminal);
        const bool typed = quiet && type(pty.user, keys);
        // Join before the first QVERIFY that can fail: QVERIFY returns from the function, and
        // destroying a thread that is still joinable terminates the process.
        asking.join();
        QVERIFY(quiet);
        QVERIFY(typed);
        const QByteArray shown = screen(pty.user);
        QCOMPARE(int(result.status), status);
        QCOMPARE(result.passphrase, passphrase);
        QVERIFY(shown.startsWith(kPrompt.toUtf8()));
        // After the prompt only whitespace such as a line break may appear; an echoed key would
        // remain after trimming.
        QCOMPARE(shown.mid(kPrompt.toUtf8().size()).trimmed(), QByteArray());
        QVERIFY(echoIsOn(pty.terminal));
    }

    void noTerminalNoQuestion()
    {
        int pipeEnds[2];
        QVERIFY(::pipe(pipeEnds) == 0);
        QCOMPARE(int(TerminalPassphrase::askOn(pipeEnds[0], kPrompt).status), int(Status::NoTerminal));
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);

        // A process without a controlling terminal, as under cron or CI.
        const pid_t child = ::fork();
        // setsid() starts a new session, which has no controlling terminal. The child reports
        // through its exit status and leaves by _exit, so it does not run the cleanup of the test
        // process it was forked from.
        if (child == 0) {
            ::setsid();
            ::_exit(TerminalPassphrase::ask(kPrompt).status == Status::NoTerminal ? 0 : 1);
        }
        int exit = -1;
        QCOMPARE(::waitpid(child, &exit, 0), child);
        QVERIFY(WIFEXITED(exit));
        QCOMPARE(WEXITSTATUS(exit), 0);
    }

    // The real way in: the controlling terminal, whatever standard input is;
    // an interrupt while asking leaves the terminal echoing again.
    void asksOnTheControllingTerminal_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<int>("signal");
        QTest::newRow("answered") << QByteArray("controlling secret\n") << 0;
        // The terminal turns byte 0x03 into SIGINT for the child, which is expected to die of that
        // signal and not to exit normally.
        QTest::newRow("Ctrl+C") << QByteArray("half\x03") << SIGINT;
    }
    void asksOnTheControllingTerminal()
    {
        QFETCH(QByteArray, keys);
        QFETCH(int, signal);
        int result[2];
        QVERIFY(::pipe(result) == 0);
        int user = -1;
        // forkpty makes the new pseudo-terminal the child's controlling terminal. Its standard
        // input is then replaced by /dev/null, so ask() can get the keys only by opening the
        // controlling terminal itself. The answer comes back over the pipe, apart from what is
        // shown on the screen.
        const pid_t child = ::forkpty(&user, nullptr, nullptr, nullptr);
        if (child == 0) {
            ::close(result[0]);
            const int devNull = ::open("/dev/null", O_RDONLY);
            ::dup2(devNull, STDIN_FILENO);
            const TerminalPassphrase::Result asked = TerminalPassphrase::ask(kPrompt);
            const QByteArray answer = QByteArray::number(int(asked.status)) + ':' + asked.passphrase.toUtf8();
            (void)!::write(result[1], answer.constData(), std::size_t(answer.size()));
            ::_exit(0);
        }
        ::close(result[1]);
        QVERIFY(child > 0);
        const bool quiet = waitForQuiet(user);
        const bool typed = quiet && type(user, keys);
        const QByteArray shown = screen(user);
        int exit = -1;
        QCOMPARE(::waitpid(child, &exit, 0), child);
        QByteArray answer(256, '\0');
        // A child killed by the signal writes nothing, and read() then returns 0 because the
        // parent has closed its own write end. The lower bound also keeps a -1 from becoming a
        // size.
        answer.resize(std::max<ssize_t>(0, ::read(result[0], answer.data(), std::size_t(answer.size()))));
        ::close(result[0]);
        QVERIFY(quiet);
        QVERIFY(typed);
        // The first four bytes, "cont" or "half", are enough to reveal an echo.
        QVERIFY(!shown.contains(keys.left(4)));
        if (signal) {
            QVERIFY(WIFSIGNALED(exit));
            QCOMPARE(WTERMSIG(exit), signal);
            QVERIFY(echoIsOn(user));
        } else {
            QVERIFY(WIFEXITED(exit));
            // The child sends status and passphrase joined by a colon; trimming the keys removes
            // the line break, which is not part of the passphrase.
            QCOMPARE(answer, QByteArray::number(int(Status::Read)) + ':' + keys.trimmed());
        }
        ::close(user);
    }
};

TENKARO_CORE_TEST_MAIN(TestTerminalPassphrase)
#include "tst_terminalpassphrase.moc"
