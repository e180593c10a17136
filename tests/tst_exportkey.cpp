// The key of `tenkaro --export`: FIDB_KEY, or the passphrase asked on the
// terminal without echo, or a clear failure where there is no terminal.

#include "core/settings/coredumps.h"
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
#include <sys/prctl.h>
#include <sys/resource.h>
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
ProcessRun exportWithoutTerminal(const QString &folder, const std::optional<QString> &fidbKey,
                                 const QString &lang = QStringLiteral("zh_CN.UTF-8"))
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"FIDB_KEY", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), lang);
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
    // The program's resource limits (/proc/PID/limits) while it asked.
    QByteArray limitsWhenAsked;
};

// The soft and hard core file size limits in a /proc/PID/limits text.
QStringList coreLimits(const QByteArray &limits)
{
    for (const QByteArray &line : limits.split('\n'))
        if (line.startsWith("Max core file size"))
            return QString::fromLatin1(line.mid(int(qstrlen("Max core file size")))).split(u' ', Qt::SkipEmptyParts).mid(0, 2);
    return {};
}

// `tenkaro --export spots.csv` in `folder` on a terminal of its own and
// without FIDB_KEY; each of `typed` is typed once its question shows.
TerminalRun exportOnTerminal(const QString &folder, const QList<QByteArray> &typed)
{
    // Made before the fork: the child only changes folder and starts it.
    const QByteArray directory = QFile::encodeName(folder);
    const QByteArray program = QByteArrayLiteral(TENKARO_PROGRAM);
    QList<QByteArray> arguments{program, "--export", "spots.csv"};
    // Chinese, as the texts looked for are.
    QList<QByteArray> environment{"LANG=zh_CN.UTF-8"};
    for (const QString &pair : QProcessEnvironment::systemEnvironment().toStringList()) {
        const QString name = pair.section(u'=', 0, 0);
        if (!QStringList{"FIDB_KEY", "LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}.contains(name))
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
        run.answered = readUntil(user, run.shown, [&] { return run.shown.count(prompt) > i; }) && waitForQuiet(user);
        if (i == 0) {
            QFile limits(QStringLiteral("/proc/%1/limits").arg(child));
            if (limits.open(QIODevice::ReadOnly))
                run.limitsWhenAsked = limits.readAll();
        }
        run.answered = run.answered && type(user, typed[i]);
    }
    readUntil(user, run.shown, [] { return false; }, run.answered ? 30000 : 1000);
    if (!run.answered)
        ::kill(child, SIGKILL);
    const int exit = waitForChild(child);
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

    // Why nothing was exported is said in the locale's language; %1 is the
    // directory's file.
    void withoutATerminalInTheLocalesLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("said");
        QTest::newRow("English") << "C"
                                 << "The key in FIDB_KEY (the default key when it is not set) does not open the directory "
                                    "%1, and there is no terminal to ask for one. Give the directory's key in the "
                                    "environment variable FIDB_KEY.\n";
        QTest::newRow("Chinese") << "zh_CN.UTF-8"
                                 << "FIDB_KEY 中的密钥（未设置时为默认密钥）打不开钓场库 %1，又没有终端可以询问密钥。"
                                    "请在环境变量 FIDB_KEY 中给出钓场库的密钥。\n";
    }
    void withoutATerminalInTheLocalesLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, said);
        const Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        const ProcessRun ran = exportWithoutTerminal(fixture.folder(), std::nullopt, lang);
        QVERIFY(ran.finished);
        QCOMPARE(ran.status, 1);
        QCOMPARE(ran.err, said.arg(shownPath(fixture)));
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

    // While the passphrase is asked (and after), no core dump of the
    // program can be written, whatever limit it was started with.
    void noCoreDumpWhileAsking()
    {
        struct rlimit before {};
        QCOMPARE(::getrlimit(RLIMIT_CORE, &before), 0);
        if (before.rlim_max == 0)
            QSKIP("core dumps are already forbidden to this test");
        const struct rlimit allowed {before.rlim_max, before.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_CORE, &allowed), 0);
        const Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        const TerminalRun run = exportOnTerminal(fixture.folder(), {"\x04"});
        ::setrlimit(RLIMIT_CORE, &before);
        QVERIFY2(run.answered, run.shown.constData());
        QCOMPARE(coreLimits(run.limitsWhenAsked), (QStringList{"0", "0"}));
    }

    // Forbidding dumps also keeps the process from being dumped or read by
    // another program of the user's. Run last: it holds for the rest of
    // this test's life.
    void forbiddingDumpsMakesTheProcessUndumpable()
    {
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
        CoreDumps::forbid();
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        struct rlimit now {};
        QCOMPARE(::getrlimit(RLIMIT_CORE, &now), 0);
        QCOMPARE(now.rlim_cur, rlim_t(0));
        QCOMPARE(now.rlim_max, rlim_t(0));
    }
};

TENKARO_CORE_TEST_MAIN(TestExportKey)
#include "tst_exportkey.moc"
