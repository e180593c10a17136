/*
 * Runs the launcher as a child process inside a scratch copy of the installed layout and judges it
 * by its exit status, its output and the files it leaves. Most tests build an Installed, derive an
 * environment from it, run the launcher in the work folder and then inspect the data folder and
 * the work folder separately. The last two tests go below the launcher: one races several makedb
 * processes for a single target, the other drives PartialFile directly. Every test makes its own
 * temporary folder, so none depends on what another left behind.
 */
#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/directory/directorydatabase.h"
#include "core/transfer/partialfile.h"
#include "support/fixture.h"
#include "support/processrun.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

// Hidden files are listed too, so a leftover temporary file makes an exact comparison fail even if
// its name starts with a dot. Subfolders are left out, the order is by name, and a folder that
// does not exist gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell them apart has to check that the file exists.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure. The file is closed when it goes out of scope, so the content
// is there for whatever the caller starts next.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The installed layout in a scratch folder: the launcher in usr/bin, the
// programs (links to the build's) in usr/lib/tenkaro, the sample data in
// usr/share/tenkaro, and an empty home.
class Installed {
public:
    Installed()
    {
        QDir root(m_root.path());
        for (const char *folder : {"usr/bin", "usr/lib/tenkaro", "usr/share/tenkaro", "home", "work"})
            root.mkpath(QLatin1String(folder));
        // The launcher is copied because its permissions are set next: through a link, that would
        // change the build's own file. The first step that fails leaves m_ok false and skips the
        // rest, which is why tests check ok() before anything else.
        m_ok = QFile::copy(QStringLiteral(TENKARO_LAUNCHER), path("usr/bin/tenkaro"))
            && QFile::setPermissions(path("usr/bin/tenkaro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && QFile::link(QStringLiteral(TENKARO_PROGRAM), path("usr/lib/tenkaro/tenkaro"))
            && QFile::link(QStringLiteral(TENKARO_MAKEDB), path("usr/lib/tenkaro/tenkaro-makedb"));
        for (const char *file : {"schema.sql", "sample.sql", "config.ini"})
            m_ok = m_ok && QFile::link(QStringLiteral(TENKARO_DATA_DIR "/") + QLatin1String(file),
                                       path(QStringLiteral("usr/share/tenkaro/") + QLatin1String(file)));
    }

    bool ok() const { return m_ok; }
    QString root() const { return m_root.path(); }
    QString path(const QString &relative) const { return QDir(m_root.path()).filePath(relative); }
    QString home() const { return path("home"); }
    QString work() const { return path("work"); }
    // The data folder when neither TENKARO_DATA nor an absolute XDG_DATA_HOME is given; it has to
    // agree with the "home" row of theDataFolder_data().
    QString defaultData() const { return path("home/.local/share/tenkaro"); }

    // A clean environment: PATH, HOME (unless `withoutHome`), the locale,
    // offscreen; `extra` holds NAME=VALUE pairs.
    QProcessEnvironment environment(const QStringList &extra = {}, bool withoutHome = false) const
    {
        // Begins empty instead of copying the tester's environment, so a TENKARO_DATA or
        // XDG_DATA_HOME set on the machine cannot change where the launcher looks.
        QProcessEnvironment e;
        e.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        if (!withoutHome)
            e.insert(QStringLiteral("HOME"), home());
        e.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        // Inserted last, so a pair replaces a default of the same name, as LANG does in several
        // tests. Only the first = divides: A=b=c gives the name A and the value b=c.
        for (const QString &pair : extra)
            e.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        return e;
    }

    // Returns without waiting, which lets firstStartsAtOnce() have several launchers running
    // together. The caller owns the process and must let go of it before this Installed, whose
    // scratch folder is deleted with it.
    std::unique_ptr<QProcess> start(const QStringList &arguments, const QProcessEnvironment &environment) const
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(work());
        process->setProcessEnvironment(environment);
        process->start(path("usr/bin/tenkaro"), arguments);
        return process;
    }

    ProcessRun run(const QStringList &arguments, const QProcessEnvironment &environment) const
    {
        return finishRun(*start(arguments, environment));
    }

private:
    QTemporaryDir m_root;
    bool m_ok = false;
};

// The program's export of the directory in `folder`: how many spots it holds.
int exportedSpots(const QString &folder)
{
    // The program is run directly, without the launcher, and finds the directory through its
    // working folder. The export goes to a second temporary folder so that the one under test
    // gains no file.
    QProcess program;
    program.setWorkingDirectory(folder);
    QTemporaryDir out;
    program.start(QStringLiteral(TENKARO_PROGRAM), {QStringLiteral("--export"), out.filePath("all.csv")});
    if (!program.waitForFinished(30000) || program.exitCode() != 0)
        return -1;
    // One line end is taken off for the heading row: six line ends mean 5 spots. An export that is
    // missing or empty gives 0 - 1 = -1, the same value as a failed run.
    return int(contentOf(out.filePath("all.csv")).count("\r\n")) - 1;
}

int sampleSpots()
{
    // Counts the statements that start a line, one for each spot. The blank after the table name
    // keeps out tables whose names merely begin with fish.
    return int(contentOf(QStringLiteral(TENKARO_DATA_DIR "/sample.sql")).count("\nINSERT INTO fish "));
}

QString programOutput(const QStringList &arguments, const QString &lang)
{
    // Gives the text the launcher's output is compared with. Exit status and timeout are not
    // reported here, so the caller checks that the launcher's own output is not empty; otherwise
    // two empty texts would count as equal.
    QProcess program;
    QProcessEnvironment e;
    e.insert(QStringLiteral("LANG"), lang);
    program.setProcessEnvironment(e);
    program.start(QStringLiteral(TENKARO_PROGRAM), arguments);
    program.waitForFinished(30000);
    return QString::fromUtf8(program.readAllStandardOutput());
}

} // namespace

class TestLauncher : public TenkaroTest {
    Q_OBJECT
private slots:
    // --help and --version are the program's own text, and make no folder.
    void helpAndVersionComeFromTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("lang");
        QTest::newRow("--help") << QStringList{"--help"} << "C";
        QTest::newRow("-h in Chinese") << QStringList{"-h"} << "zh_CN.UTF-8";
        QTest::newRow("--version") << QStringList{"--version"} << "C";
        // Help has to win over a complete export request: o.csv must not appear, which the test
        // sees from the empty work folder.
        QTest::newRow("help after an export") << QStringList{"--export", "o.csv", "--help"} << "C";
    }
    void helpAndVersionComeFromTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, lang);
        Installed installed;
        QVERIFY(installed.ok());
        const auto r = installed.run(arguments, installed.environment({"LANG=" + lang}));
        QVERIFY(r.finished);
        QCOMPARE(r.status, 0);
        QVERIFY(!r.out.isEmpty());
        QCOMPARE(r.out, programOutput(arguments, lang));
        QVERIFY(!QFileInfo::exists(installed.defaultData()));
        QCOMPARE(filesIn(installed.work()), QStringList());
    }

    void aWrongCommandLineIsRefusedWithoutAWindow()
    {
        Installed installed;
        QVERIFY(installed.ok());
        const auto r = installed.run({"--search", "--export", "o.csv"}, installed.environment());
        QVERIFY2(r.finished, "the launcher did not end: the window opened");
        // Status 2 stands for a wrong command line; a data folder that cannot be determined ends
        // with 1, as withoutAHomeItSaysWhy() expects.
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("Usage: tenkaro"));
        QCOMPARE(filesIn(installed.work()), QStringList());
    }

    // The directory is read in the data folder, the file written where the
    // command was run.
    void anExportLandsWhereTheCommandRan()
    {
        Installed installed;
        QVERIFY(installed.ok());
        const auto r = installed.run({"--export", "list.csv", "--search", "湖"}, installed.environment());
        QVERIFY(r.finished);
        QCOMPARE(r.status, 0);
        const QString written = QDir(installed.work()).filePath("list.csv");
        QVERIFY(QFile::exists(written));
        QVERIFY(r.out.contains(written));
        QVERIFY(!QFile::exists(QDir(installed.defaultData()).filePath("list.csv")));
        QCOMPARE(filesIn(installed.defaultData()), (QStringList{"config.ini", "fidb.db"}));
        QCOMPARE(contentOf(QDir(installed.defaultData()).filePath("config.ini")),
                 contentOf(QStringLiteral(TENKARO_DATA_DIR "/config.ini")));
    }

    // Where the data folder is, however odd the names.
    void theDataFolder_data()
    {
        // An @ in these values stands for the scratch root, which is known only once the test has
        // made its Installed and is filled in there.
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("folder"); // under the scratch root
        QTest::newRow("home") << QStringList{} << "home/.local/share/tenkaro";
        QTest::newRow("XDG_DATA_HOME") << QStringList{"XDG_DATA_HOME=@/xdg"} << "xdg/tenkaro";
        QTest::newRow("a relative XDG_DATA_HOME is passed over") << QStringList{"XDG_DATA_HOME=xdg"}
                                                                 << "home/.local/share/tenkaro";
        QTest::newRow("TENKARO_DATA wins") << QStringList{"XDG_DATA_HOME=@/xdg", "TENKARO_DATA=@/mine"} << "mine";
        // Unlike XDG_DATA_HOME, a relative TENKARO_DATA is accepted and counted from the folder
        // the command ran in, so -p becomes work/-p.
        QTest::newRow("TENKARO_DATA that reads as an option") << QStringList{"TENKARO_DATA=-p"} << "work/-p";
        QTest::newRow("TENKARO_DATA that reads as cd's -") << QStringList{"TENKARO_DATA=-"} << "work/-";
        QTest::newRow("TENKARO_DATA with blanks and Chinese") << QStringList{"TENKARO_DATA=我的 钓场"} << "work/我的 钓场";
    }
    void theDataFolder()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, folder);
        Installed installed;
        QVERIFY(installed.ok());
        for (QString &pair : environment)
            pair.replace(QStringLiteral("@"), installed.root());
        // Started under a mask that lets everyone read what is made.
        const mode_t mask = ::umask(0);
        // The child inherits the mask. With 0 nothing is masked off, so the 0700 and 0600 checked
        // below must come from modes set on purpose. The old mask is put back before the first
        // check, because a failing check returns at once and would leave 0 in force for later
        // tests.
        const auto r = installed.run({"--export", "o.csv"}, installed.environment(environment));
        ::umask(mask);
        QVERIFY(r.finished);
        // Compared before the status, so that a failed run shows its error text in the report and
        // not just a number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        const QString data = installed.path(folder);
        QCOMPARE(filesIn(data), (QStringList{"config.ini", "fidb.db"}));
        // A first start has to make a directory that opens with the built-in key.
        Connection keyed(directoryConnectionSettings(QDir(data).filePath("fidb.db"), kTestKey));
        keyed.open();
        QVERIFY(keyed.isConnected());
        // The folder and the directory are their owner's alone.
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(data).constData(), &status), 0);
        // st_mode also carries the file type; the mask keeps the permission bits, so a folder's
        // 040700 becomes 0700.
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(QDir(data).filePath("fidb.db")).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        QVERIFY(QFile::exists(QDir(installed.work()).filePath("o.csv")));
    }

    void withoutAHomeItSaysWhy_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << "C" << "tenkaro: cannot tell where the data folder is: neither TENKARO_DATA nor HOME is set.\n";
        QTest::newRow("Chinese") << "zh_CN.UTF-8" << "tenkaro：无法确定数据文件夹：TENKARO_DATA 和 HOME 都未设置。\n";
    }
    void withoutAHomeItSaysWhy()
    {
        QFETCH(QString, lang);
        QFETCH(QString, message);
        Installed installed;
        QVERIFY(installed.ok());
        const auto r = installed.run({"--export", "o.csv"}, installed.environment({"LANG=" + lang}, true));
        QVERIFY(r.finished);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, message);
    }

    void theUsersFilesAreKept()
    {
        Installed installed;
        QVERIFY(installed.ok());
        QVERIFY(QDir().mkpath(installed.defaultData()));
        const QString settings = QDir(installed.defaultData()).filePath("config.ini");
        QVERIFY(writeFile(settings, "[setting]\nplace=洪湖\n"));
        const auto first = installed.run({"--export", "o.csv"}, installed.environment());
        QCOMPARE(first.status, 0);
        // Taken after the first start, which is the one that makes the directory. The second start
        // must then leave it the same byte for byte, neither building it again nor writing to it.
        const QByteArray directory = contentOf(QDir(installed.defaultData()).filePath("fidb.db"));
        const auto second = installed.run({"--export", "o.csv"}, installed.environment());
        QCOMPARE(second.status, 0);
        QCOMPARE(contentOf(settings), QByteArray("[setting]\nplace=洪湖\n"));
        QCOMPARE(contentOf(QDir(installed.defaultData()).filePath("fidb.db")), directory);
    }

    // Several first starts at once on an empty folder: every one goes on, and
    // the folder holds one whole directory and one settings file.
    void firstStartsAtOnce()
    {
        Installed installed;
        QVERIFY(installed.ok());
        // Declared after the Installed and so destroyed before it: if a check fails early, the
        // processes still running are ended before their folder is removed. All four are started
        // before the first is waited for, since waiting inside the first loop would run them one
        // after another.
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 4; ++i)
            starts.push_back(installed.start({"--export", QStringLiteral("o%1.csv").arg(i)}, installed.environment()));
        for (auto &start : starts) {
            const ProcessRun r = finishRun(*start);
            QVERIFY(r.finished);
            QVERIFY2(r.status == 0, qPrintable(r.err));
        }
        QCOMPARE(filesIn(installed.defaultData()), (QStringList{"config.ini", "fidb.db"}));
        QCOMPARE(filesIn(installed.work()), (QStringList{"o0.csv", "o1.csv", "o2.csv", "o3.csv"}));
        QCOMPARE(contentOf(QDir(installed.defaultData()).filePath("config.ini")),
                 contentOf(QStringLiteral(TENKARO_DATA_DIR "/config.ini")));
    }

    // Two tools writing one directory at the same moment: one puts its file
    // in place, the other reports that it exists; the file is whole.
    void makedbRunsAtOnceLeaveOneWholeFile()
    {
        // Who wins depends on timing, so the race is run three times, each in a fresh folder.
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir dir;
            const QString target = dir.filePath("fidb.db");
            std::vector<std::unique_ptr<QProcess>> runs;
            for (int i = 0; i < 3; ++i) {
                runs.push_back(std::make_unique<QProcess>());
                runs.back()->start(QStringLiteral(TENKARO_MAKEDB),
                                   {target, QStringLiteral(TENKARO_DATA_DIR "/schema.sql"),
                                    QStringLiteral(TENKARO_DATA_DIR "/sample.sql")});
            }
            int written = 0;
            for (auto &run : runs) {
                QVERIFY(run->waitForFinished(60000));
                if (run->exitCode() == 0) {
                    ++written;
                } else {
                    QCOMPARE(run->exitCode(), 1);
                    QVERIFY(run->readAllStandardError().contains("exists; it is left as it is."));
                }
            }
            // Of the three runs exactly one may exit with 0; the other two must have found the
            // name taken. The folder listing then shows that the losers left nothing behind, and
            // the spot count that the winner's file is complete.
            QCOMPARE(written, 1);
            QCOMPARE(filesIn(dir.path()), QStringList{"fidb.db"});
            QCOMPARE(exportedSpots(dir.path()), sampleSpots());
        }
    }

    void aPartialFileNeverReplacesOneThatAppeared()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("fidb.db");
        {
            // Both objects aim at the same target but write to paths of their own, so neither can
            // spoil the other's content before the move. The inner block ends them before the
            // folder is listed, by which time the refused second file has to be gone as well.
            PartialFile first(target);
            PartialFile second(target);
            QVERIFY(first.path() != second.path());
            QVERIFY(QFile::exists(first.path()));
            QVERIFY(writeFile(first.path(), "first"));
            QVERIFY(writeFile(second.path(), "second"));
            QVERIFY(first.moveIntoPlaceUnlessTaken());
            QVERIFY(!second.moveIntoPlaceUnlessTaken());
        }
        QCOMPARE(contentOf(target), QByteArray("first"));
        QCOMPARE(filesIn(dir.path()), QStringList{"fidb.db"});
    }
};

TENKARO_TEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
