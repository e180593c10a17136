// The key of `tenkaro --export`: FIDB_KEY, or the passphrase asked on the
// terminal without echo, or a clear failure where there is no terminal.

#include "support/coretest.h"
#include "support/fixture.h"
#include "support/processrun.h"
#include "support/terminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <optional>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kPassphrase = QStringLiteral("导出用的密钥 export-3e7a");
const QString kPrompt = QStringLiteral("的密钥：");

// The directory's file as the program names it: in the folder it runs in.
QString shownPath(const Fixture &fixture)
{
    return QDir::toNativeSeparators(QDir(QDir(fixture.folder()).canonicalPath()).filePath(QStringLiteral("fidb.db")));
}

// `tenkaro --export spots.csv` in `folder`, in a session of its own without
// a terminal (as under cron), with FIDB_KEY when given.
ProcessRun exportWithoutTerminal(const QString &folder, const std::optional<QString> &fidbKey)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("FIDB_KEY"));
    if (fidbKey)
        environment.insert(QStringLiteral("FIDB_KEY"), *fidbKey);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.setStandardInputFile(QProcess::nullDevice());
    program.setChildProcessModifier([] { ::setsid(); });
    program.start(QStringLiteral(TENKARO_PROGRAM), {QStringLiteral("--export"), QStringLiteral("spots.csv")});
    return finishRun(program);
}

// Reads what the terminal shows into `shown` until `enough` says so, the
// program ends, or a while has passed.
bool readUntil(int fd, QByteArray &shown, const std::function<bool()> &enough, int timeoutMs = 30000)
{
    QElapsedTimer since;
    since.start();
    char chunk[256];
    while (!enough()) {
        if (since.elapsed() > timeoutMs)
            return false;
        struct pollfd ready {fd, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return enough();
        shown.append(chunk, n);
    }
    return true;
}

struct TerminalRun {
    bool answered = false;
    int status = -1;
    QByteArray shown;
};

// `tenkaro --export spots.csv` in `folder` on a terminal of its own and
// without FIDB_KEY; each of `typed` is typed once its question shows.
TerminalRun exportOnTerminal(const QString &folder, const QList<QByteArray> &typed)
{
    // Made before the fork: the child only changes folder and starts it.
    const QByteArray directory = QFile::encodeName(folder);
    const QByteArray program = QByteArrayLiteral(TENKARO_PROGRAM);
    QList<QByteArray> arguments{program, "--export", "spots.csv"};
    QList<QByteArray> environment;
    for (const QString &pair : QProcessEnvironment::systemEnvironment().toStringList()) {
        if (!pair.startsWith(QLatin1String("FIDB_KEY=")))
            environment.append(pair.toLocal8Bit());
    }
    std::vector<char *> argv, envp;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (QByteArray &pair : environment)
        envp.push_back(pair.data());
    envp.push_back(nullptr);

    int user = -1;
    const pid_t child = ::forkpty(&user, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (::chdir(directory.constData()) == 0)
            ::execve(program.constData(), argv.data(), envp.data());
        ::_exit(127);
    }
    TerminalRun run;
    if (child < 0)
        return run;
    const QByteArray prompt = kPrompt.toUtf8();
    run.answered = true;
    for (qsizetype i = 0; i < typed.size() && run.answered; ++i) {
        run.answered = readUntil(user, run.shown, [&] { return run.shown.count(prompt) > i; })
            && waitForQuiet(user) && type(user, typed[i]);
    }
    readUntil(user, run.shown, [] { return false; }, run.answered ? 30000 : 1000);
    int exit = 0;
    if (!run.answered)
        ::kill(child, SIGKILL);
    ::waitpid(child, &exit, 0);
    ::close(user);
    run.status = WIFEXITED(exit) ? WEXITSTATUS(exit) : -1;
    return run;
}

} // namespace

class TestExportKey : public QObject {
    Q_OBJECT
private slots:
    void withoutATerminal_data()
    {
        QTest::addColumn<QString>("fileKey");
        QTest::addColumn<std::optional<QString>>("fidbKey");
        QTest::addColumn<bool>("written");
        QTest::newRow("FIDB_KEY opens it") << kPassphrase << std::optional<QString>(kPassphrase) << true;
        QTest::newRow("the built-in key, no FIDB_KEY") << kTestKey << std::optional<QString>() << true;
        QTest::newRow("no FIDB_KEY") << kPassphrase << std::optional<QString>() << false;
        QTest::newRow("a wrong FIDB_KEY") << kPassphrase << std::optional<QString>(QStringLiteral("错的")) << false;
    }
    void withoutATerminal()
    {
        QFETCH(QString, fileKey);
        QFETCH(std::optional<QString>, fidbKey);
        QFETCH(bool, written);
        const Fixture fixture(Fixture::smallDirectory(), true, fileKey);
        const ProcessRun ran = exportWithoutTerminal(fixture.folder(), fidbKey);
        QVERIFY(ran.finished);
        const QString target = QDir(fixture.folder()).filePath(QStringLiteral("spots.csv"));
        QCOMPARE(QFile::exists(target), written);
        if (written) {
            QCOMPARE(ran.status, 0);
            QCOMPARE(ran.err, QString());
            QCOMPARE(ran.out.trimmed(), QStringLiteral("已将 5 处钓场导出到 %1").arg(QDir::toNativeSeparators(target)));
            return;
        }
        QCOMPARE(ran.status, 1);
        QCOMPARE(ran.out, QString());
        QCOMPARE(ran.err, QStringLiteral("FIDB_KEY 中的密钥（未设置时为默认密钥）打不开钓场库 %1，又没有终端可以询问密钥。"
                                         "请在环境变量 FIDB_KEY 中给出钓场库的密钥。\n")
                              .arg(shownPath(fixture)));
    }

    void askedOnTheTerminal_data()
    {
        QTest::addColumn<QList<QByteArray>>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("wrong, then right") << QList<QByteArray>{"错的\n", kPassphrase.toUtf8() + "\n"} << 0
                                           << "已将 5 处钓场导出到";
        QTest::newRow("Ctrl+D") << QList<QByteArray>{"\x04"} << 1 << "没有输入密钥，没有导出。";
        QTest::newRow("three wrong") << QList<QByteArray>{"a\n", "b\n", "c\n"} << 1 << "三次输入的密钥都打不开钓场库";
    }
    void askedOnTheTerminal()
    {
        QFETCH(QList<QByteArray>, typed);
        QFETCH(int, status);
        QFETCH(QString, said);
        const Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        const TerminalRun run = exportOnTerminal(fixture.folder(), typed);
        QVERIFY2(run.answered, run.shown.constData());
        QCOMPARE(run.status, status);
        const QString shown = QString::fromUtf8(run.shown);
        QVERIFY2(shown.contains(said), qPrintable(shown));
        QVERIFY(shown.startsWith(QStringLiteral("钓场库 %1 的密钥：").arg(shownPath(fixture))));
        if (typed.size() > 1)
            QVERIFY(shown.contains(QStringLiteral("密钥不正确，还可以再试 2 次。")));
        // Nothing typed shows.
        for (const QByteArray &keys : typed)
            QVERIFY2(keys.trimmed().size() < 2 || !run.shown.contains(keys.trimmed()), qPrintable(shown));
        QCOMPARE(QFile::exists(QDir(fixture.folder()).filePath(QStringLiteral("spots.csv"))), status == 0);
    }
};

TENKARO_CORE_TEST_MAIN(TestExportKey)
#include "tst_exportkey.moc"
