/*
 * Checks how values are read from an ini file, how the map settings follow config.ini in the
 * current folder, and how the database key is taken out of the FIDB_KEY variable. The current
 * folder, the environment and the remembered key belong to the whole process, so tests that change
 * them put them back or clear them for the next one. One test starts the real program and inspects
 * it through /proc, which ties it to Linux.
 */
#include "core/settings/inifile.h"
#include "core/settings/settings.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/secrets.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Replaces the whole file and returns false when it cannot be opened or takes fewer bytes than
// given. The file closes on return, so a reader called next sees the content.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment {
public:
    // A null value removes the variable, while a pointer to an empty array sets it to empty; the
    // key tests need both cases. The old state is read in the initialisers, before the body
    // changes anything.
    ScopedEnvironment(const char *name, const QByteArray *value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char *m_name;
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    bool m_wasSet;
    QByteArray m_previous;
};

// Each entry in /proc/PID/fd is a link to what the process has open. Targets are compared as text,
// so the path must be absolute and spelled as the kernel reports it. A process that has ended has
// no entries and gives false.
bool holdsOpen(qint64 pid, const QString &path)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget() == path)
            return true;
    }
    return false;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void iniReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("[setting]\nplace=武汉\n") << "武汉";
        // Blanks around the name and value and the carriage return are dropped; the blank inside
        // the value stays.
        QTest::newRow("names without regard to case") << QByteArray("[SETTING]\r\nPlace = 武汉 东湖 \r\n")
                                                      << "武汉 东湖";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[setting]\nplace=x\n") << "x";
        QTest::newRow("one pair of quotes removed") << QByteArray("[setting]\nplace=\"'a b'\"\n") << "'a b'";
        QTest::newRow("commas, backslashes and = kept")
            << QByteArray("[setting]\nplace=a,b\\n\\c=d\n") << "a,b\\n\\c=d";
        // The key in the file merely begins with the wanted name, so a prefix match would wrongly
        // return x.
        QTest::newRow("missing key") << QByteArray("[setting]\nplaces=x\n") << "";
        QTest::newRow("key in another section") << QByteArray("[other]\nplace=x\n[setting]\n") << "";
        QTest::newRow("cut at 2047") << "[setting]\nplace=" + QByteArray(3000, 'z') + "\n"
                                     << QString(IniFile::kMaxValueLength, u'z');
    }
    void iniReader()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        QVERIFY(writeFile(path, content));
        QCOMPARE(IniFile::readString(path, "setting", "place"), value);
        QCOMPARE(IniFile::readString(dir.filePath("absent.ini"), "setting", "place"), QString());
    }

    // Settings takes no path here, so the test moves the process into a temporary folder.
    // Rewriting the file between calls shows that no earlier value is kept. The last file also
    // shows that a line starting with a semicolon is skipped and that a value keeps the = signs
    // after the first.
    void mapSettingsAreReadFromTheCurrentFolderEachTime()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QCOMPARE(Settings::mapPlace(), QString());
        QVERIFY(writeFile(dir.filePath("config.ini"), "[setting]\nplace=武汉\n"));
        QCOMPARE(Settings::mapPlace(), QStringLiteral("武汉"));
        QVERIFY(writeFile(dir.filePath("config.ini"), "[setting]\nplace=洪湖\n"));
        QCOMPARE(Settings::mapPlace(), QStringLiteral("洪湖"));
        QCOMPARE(Settings::mapAddressTemplate(), QString());
        QVERIFY(writeFile(dir.filePath("config.ini"),
                          "[setting]\n; mapaddress=https://commented.example/{place}\n"
                          "MAPADDRESS = https://map.example.cn/s?q={place}&a=1\nplace=洪湖\n"));
        QCOMPARE(Settings::mapAddressTemplate(), QStringLiteral("https://map.example.cn/s?q={place}&a=1"));
        QCOMPARE(Settings::mapPlace(), QStringLiteral("洪湖"));
        QVERIFY(QDir::setCurrent(previous));
    }

    void databaseKeyComesFromTheEnvironmentAndLeavesIt_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("key");
        QTest::newRow("not set: the default") << false << QByteArray() << "plov73";
        QTest::newRow("empty: the default, never no key") << true << QByteArray() << "plov73";
        QTest::newRow("set") << true << QByteArray("另一把钥匙 key") << "另一把钥匙 key";
    }
    // The key is remembered after the first call, so it is forgotten before the check, to force a
    // fresh read, and again afterwards, so that the next row does not get this one's key.
    void databaseKeyComesFromTheEnvironmentAndLeavesIt()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        QFETCH(QString, key);
        const ScopedEnvironment environment("FIDB_KEY", set ? &value : nullptr);
        Settings::forgetDatabaseKeyForTesting();
        QCOMPARE(Settings::databaseKey(), key);
        // Gone from the environment, so no process started later inherits it.
        QVERIFY(!qEnvironmentVariableIsSet("FIDB_KEY"));
        // The variable is gone by now, so this answer can only come from what the first call
        // remembered.
        QCOMPARE(Settings::databaseKey(), key);
        Settings::forgetDatabaseKeyForTesting();
    }

    // The kernel keeps the environment a program started with where
    // /proc/PID/environ shows it to the end; the running program has wiped
    // the key there, and no process it started has it.
    void theRunningProgramShowsTheKeyNowhereInItsEnvironment()
    {
        const QString key = QStringLiteral("环境里的密钥 env-93b1");
        const Fixture fixture(Fixture::smallDirectory(), true, key);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set for the child alone; the test's own environment stays unchanged.
        environment.insert("FIDB_KEY", key);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(fixture.folder());
        program.start(QStringLiteral(TENKARO_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        // It opened the directory with the key: well after reading it.
        QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(program.processId(), fixture.databasePath()), 60000);
        const QList<qint64> processes = processTree(program.processId());
        QStringList showing;
        for (qint64 pid : processes) {
            const QByteArray environ = environmentOf(pid);
            // Shows that the environment was really read: an empty result would hold no key either
            // and would pass unnoticed.
            if (pid == program.processId())
                QVERIFY(environ.contains("QT_QPA_PLATFORM=offscreen"));
            // The name is searched for as well as the value, so a leftover entry with a changed or
            // emptied value also counts.
            if (environ.contains(key.toUtf8()) || environ.contains("FIDB_KEY="))
                showing.append(QString::number(pid));
        }
        // The program is ended before the comparison, since a failed QCOMPARE leaves the function
        // at once.
        program.kill();
        program.waitForFinished();
        QCOMPARE(showing, QStringList());
    }

    void settingsFileThatIsNoPlainFileIsIgnored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a link to an endless device") << "zero";
        QTest::newRow("more than a megabyte") << "large";
        QTest::newRow("a folder") << "folder";
    }
    // Each kind is created under the name config.ini, and the reader must return the caller's
    // fallback.
    void settingsFileThatIsNoPlainFileIsIgnored()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        if (kind == "fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "large") {
            // The wanted key stands at the very top and the padding alone is kMaxFileSize bytes,
            // so the file is over the limit by the length of those first lines. A reader that
            // stopped at the limit would still find the place and fail the test.
            QVERIFY(writeFile(path, "[setting]\nplace=武汉\n" + QByteArray(IniFile::kMaxFileSize, '#')));
        } else {
            QVERIFY(QDir(dir.path()).mkdir("config.ini"));
        }
        // Would block (pipe), fill the memory (device) or read it all (large).
        QCOMPARE(IniFile::readString(path, "setting", "place", "fallback"), QStringLiteral("fallback"));
    }
};

TENKARO_CORE_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
