// The tests' private PostgreSQL server never outlives the test that started
// it, whatever becomes of that test, and runs without root's rights.

#include "support/coretest.h"
#include "support/privateserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace {

// What the holder said about its server. A pid of 0 means it did not start or gave no usable
// answer, so every test checks pid > 0 first. Without that check, parentOf(0) would yield 0, and
// kill(0, ...) signals the caller's own process group.
struct Held {
    QString folder;
    qint64 pid = 0;
};

// Starts the program that holds a server, `prefix` running it as another
// account, and reads where its server is.
Held startHolder(QProcess &holder, const QStringList &prefix = {})
{
    // With a prefix, its first word is the program and the holder's path becomes one of the
    // arguments. start() takes the list by reference, so it sees what takeFirst() has left.
    QStringList command = prefix;
    command << QStringLiteral(TENKARO_PRIVATE_SERVER_HOLDER);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited TMPDIR may be closed to the account a prefix switches to, while /tmp is open to
    // all.
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    holder.setProcessEnvironment(environment);
    // Only standard output is read for the answer. Errors go straight to the test's own error
    // output and cannot mix with the "ready" line.
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(command.takeFirst(), command);
    Held held;
    if (!holder.waitForStarted() || !holder.waitForReadyRead(120000))
        return held;
    const QStringList words = QString::fromUtf8(holder.readLine()).trimmed().split(QLatin1Char(' '));
    // "ready /tmp/x 4711" gives the folder /tmp/x and the pid 4711. A folder name with a blank in
    // it would make four words and count as no answer.
    if (words.size() == 3 && words.at(0) == QLatin1String("ready")) {
        held.folder = words.at(1);
        held.pid = words.at(2).toLongLong();
    }
    return held;
}

// Empty when the process is gone, so callers find no match instead of having to handle an error.
QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether `pid` is still that server (and not a process that got its number since).
bool serverRuns(const Held &held)
{
    return procFile(held.pid, "cmdline").contains(held.folder.toUtf8());
}

qint64 parentOf(qint64 pid)
{
    // "pid (name) state ppid ...": the name may hold blanks, not ")".
    const QByteArray stat = procFile(pid, "stat");
    // For "812 (a b) S 790 ..." the text after the last ")" and its blank is "S 790 ...", whose
    // second word is the parent, 790. A process that is gone gives 0.
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

int ownerOf(qint64 pid)
{
    // The line holds several ids parted by tabs. simplified() turns the tabs into blanks, and the
    // first id is the real user.
    for (const QByteArray &line : procFile(pid, "status").split('\n'))
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(0).toInt();
    return -1;
}

bool allGone(const Held &held)
{
    // Whoever cleans up does so after the killed process has ended, so both conditions are polled
    // for up to a minute.
    return QTest::qWaitFor([&] { return !serverRuns(held) && !QFileInfo::exists(held.folder); }, 60000);
}

} // namespace

class TestPrivateServer : public QObject {
    Q_OBJECT
private slots:
    void aKilledTestLeavesNoServerAndNoFolder_data()
    {
        QTest::addColumn<bool>("wholeGroup");
        QTest::addColumn<int>("signalNumber");
        // SIGKILL cannot be caught: the holder gets no chance to clean up, and something outside
        // it has to.
        QTest::newRow("the test killed outright") << false << int(SIGKILL);
        QTest::newRow("its process group stopped, as a timeout does") << true << int(SIGTERM);
        QTest::newRow("its process group killed outright") << true << int(SIGKILL);
    }
    void aKilledTestLeavesNoServerAndNoFolder()
    {
        QFETCH(bool, wholeGroup);
        QFETCH(int, signalNumber);
        QProcess holder;
        // Runs in the child before the program starts. The group's number is then the holder's
        // pid, so its negative reaches the whole group and leaves this test out.
        holder.setChildProcessModifier([] { ::setpgid(0, 0); }); // a group of its own, as under a test runner
        const Held held = startHolder(holder);
        QVERIFY2(held.pid > 0, "the holder did not start its server");
        // Shows that the check can succeed while the server lives. Otherwise the wait for its end
        // would prove nothing.
        QVERIFY(serverRuns(held));
        ::kill(wholeGroup ? -pid_t(holder.processId()) : pid_t(holder.processId()), signalNumber);
        holder.waitForFinished();
        QVERIFY2(allGone(held), qPrintable(held.folder));
    }

    void theServerStopsWhenItsSupervisorIsKilled()
    {
        QProcess holder;
        const Held held = startHolder(holder);
        QVERIFY(held.pid > 0);
        // The supervisor is the server's direct parent. Its command line is checked before the
        // kill, so that no other process is hit.
        const qint64 supervisor = parentOf(held.pid);
        QVERIFY(procFile(supervisor, "cmdline").contains("privateserver.sh"));
        ::kill(pid_t(supervisor), SIGKILL);
        QVERIFY(QTest::qWaitFor([&] { return !serverRuns(held); }, 60000));
        // The holder is still alive here and ends when its input closes. Only after that is the
        // folder expected to be gone.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(60000));
        QCOMPARE(holder.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(held.folder));
    }

    void theServerRunsWithoutRootsRights()
    {
        QProcess holder;
        const Held held = startHolder(holder);
        QVERIFY(held.pid > 0);
        QVERIFY(ownerOf(held.pid) != 0);
        // The mask must leave nothing: mode 0700 passes, 0750 fails on the group's read right.
        QCOMPARE(QFileInfo(held.folder).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
                 QFile::Permissions());
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(60000));
        QVERIFY(allGone(held));
    }

    void anOrdinaryUserRunsTheServerAsItself()
    {
        // Switching to another account takes root.
        if (::geteuid() != 0)
            QSKIP("run as an ordinary user already: every test here is that case");
        QProcess holder;
        // "--" ends setpriv's own options. setpriv then replaces itself with the holder, so
        // processId() below is the holder's and its owner can be compared with the server's.
        const Held held = startHolder(holder, {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                                               QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                                               QStringLiteral("--")});
        QVERIFY2(held.pid > 0, "the holder did not start its server as nobody");
        QCOMPARE(ownerOf(held.pid), ownerOf(holder.processId()));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(60000));
        QCOMPARE(holder.exitCode(), 0);
        QVERIFY(allGone(held));
    }

    void missingProgramsAreNamed()
    {
        PrivateServer::Options options;
        // No program can be found in a folder that does not exist, so start() must fail, and its
        // message must say where it looked and which script helps.
        options.programs = QStringLiteral("/nonexistent/bin");
        PrivateServer server(options);
        QVERIFY(!server.start());
        QVERIFY2(server.failure().contains(QLatin1String("/nonexistent/bin"))
                     && server.failure().contains(QLatin1String("scripts/install-deps.sh")),
                 qPrintable(server.failure()));
    }
};

TENKARO_CORE_TEST_MAIN(TestPrivateServer)
#include "tst_privateserver.moc"
