// The command line on a directory on a server (a private one, started
// here): --create makes the tables once and says how to give members their
// rights, --export and --import read and write the server as they do a
// file, a password is taken from ~/.pgpass or asked, and a command without
// a terminal to ask on says what to do.

#include "support/fixture.h"
#include "support/processrun.h"
#include "support/serverfixture.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Goes unescaped into an SQL literal and into a password file, so it must hold no single quote,
// colon or backslash.
const QString kPassword = QStringLiteral("会员的密码 m3mb3r");

// A file that cannot be opened gives the same empty result as an empty one, so the tests check the
// program's exit status before they compare contents.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One server and one folder serve all the tests, which Qt Test runs in the order they are
// declared. The password test expects no o.csv at its start, so an earlier test must not leave one
// in m_folder.
class TestServerCommandLine : public TenkaroTest {
    Q_OBJECT

    PrivateServer m_server{[] {
        PrivateServer::Options options;
        // Makes the role "member" give a password even over the local socket; without it the
        // password test might get in unasked.
        options.accessLines = {QStringLiteral("local all member scram-sha-256")};
        return options;
    }()};
    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.failure()));
        // A role belongs to the whole server, not to one database, so creating it once is enough
        // for the tests that follow.
        QVERIFY(m_server.admin("CREATE ROLE member LOGIN PASSWORD '" + kPassword + "'").ok);
    }

    void createMakesTheTablesOnceAndSaysHowToGrantRights()
    {
        // A bare database instead of a ServerFixture, because --create must find none of the
        // directory's tables there.
        QVERIFY(m_server.createDatabase(QStringLiteral("club")));
        const QString uri = m_server.uri(PrivateServer::kAdmin, QStringLiteral("club"));
        const ProcessRun made = runProgram({"--server", uri, "--create"}, m_folder.path(), "zh_CN.UTF-8");
        QCOMPARE(made.status, 0);
        QVERIFY2(made.out.contains(QStringLiteral("已在服务器上的数据库")), qPrintable(made.out));
        QVERIFY(made.out.contains(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON qy, fish, fish_bin, qy_bin TO tenkaro_editors;")));
        QCOMPARE(m_server.admin("select count(*) from fish", "club").rows, QStringList{"0"});
        // The query fails if either table is missing. It counts pairs of rows, so it gives 0 while
        // either table is empty.
        QCOMPARE(m_server.admin("select count(*) from fish_bin, qy_bin", "club").rows, QStringList{"0"});
        const ProcessRun again = runProgram({"--server", uri, "--create"}, m_folder.path(), "zh_CN.UTF-8");
        QCOMPARE(again.status, 1);
        QVERIFY2(again.err.contains(QStringLiteral("已经有钓场库的表")), qPrintable(again.err));
    }

    void anExportReadsTheServerAsItReadsTheFile()
    {
        const QString rows = Fixture::smallDirectory();
        ServerFixture server(m_server, rows);
        Fixture file(rows);
        const ProcessRun fromFile = runProgram({"--export", "file.csv", "--search", "湖"}, file.folder());
        QCOMPARE(fromFile.status, 0);
        // Runs in the file fixture's folder too, so both exports lie side by side and can be
        // compared byte for byte.
        const ProcessRun fromServer =
            runProgram({"--server", server.uri(), "--export", "server.csv", "--search", "湖"}, file.folder());
        QCOMPARE(fromServer.status, 0);
        // No Chinese locale is passed in this test, hence the English message.
        QVERIFY2(fromServer.out.contains(QStringLiteral("Exported 5 spot(s)")), qPrintable(fromServer.out));
        QCOMPARE(fileContent(QDir(file.folder()).filePath("server.csv")), fileContent(QDir(file.folder()).filePath("file.csv")));
    }

    void anImportWritesIntoTheServer()
    {
        ServerFixture server(m_server, Fixture::smallDirectory());
        const QString csv = QDir(m_folder.path()).filePath(QStringLiteral("新的.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 梁子湖 is new, while 汤逊湖 is already in the small directory. The second row is expected to
        // be skipped although its address differs, which gives the counts 1, 0 and 1 below.
        file.write(QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域\r\n梁子湖,大,优,湖北省鄂州市,湖北省/鄂州市\r\n"
                                  "汤逊湖,大,优,又一个地址,湖北省/武汉市/江夏区\r\n")
                       .toUtf8());
        // Closing writes out what is buffered, so the program reads the whole file.
        file.close();
        const ProcessRun imported =
            runProgram({"--server", server.uri(), "--import", csv, "--regions", "create"}, m_folder.path(), "zh_CN.UTF-8");
        QCOMPARE(imported.status, 0);
        QVERIFY2(imported.out.contains(QStringLiteral("新增 1 处，更新 0 处，跳过 1 处")), qPrintable(imported.out));
        // The join shows that the new spot hangs on 鄂州市, the last part of its region path, and not
        // on the province.
        QCOMPARE(server.column("select q.qy || '/' || f.jm from fish f join qy q on q.id = f.qyid where reservoir = '梁子湖'"),
                 QStringLiteral("鄂州市/LZH"));
    }

    void aPasswordComesFromPgpassAndIsNeverGuessed()
    {
        ServerFixture server(m_server, Fixture::smallDirectory());
        server.exec(QStringLiteral("GRANT SELECT ON qy, fish TO member"));
        const QString uri = m_server.uri(QStringLiteral("member"), server.database());
        // The address has no password and the environment adds none, so the export must stop with
        // status 1, point to the password file and leave no output behind.
        const ProcessRun unasked =
            runProgram({"--server", uri, "--export", "o.csv"}, m_folder.path(), "zh_CN.UTF-8", {}, true);
        QCOMPARE(unasked.status, 1);
        QVERIFY2(unasked.err.contains(QStringLiteral("~/.pgpass")), qPrintable(unasked.err));
        QVERIFY(!QFile::exists(QDir(m_folder.path()).filePath("o.csv")));

        const QString passwords = QDir(m_folder.path()).filePath(QStringLiteral("pgpass"));
        QFile pgpass(passwords);
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        // The fields are host, port, database, user and password; the stars match any server and
        // database, so only the user decides.
        pgpass.write(("*:*:*:member:" + kPassword + "\n").toUtf8());
        pgpass.close();
        // On Unix, libpq ignores a password file that group or others can read.
        pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QProcessEnvironment environment;
        // Points libpq to the test's own file, so the one in the home directory is not touched.
        environment.insert(QStringLiteral("PGPASSFILE"), passwords);
        const ProcessRun given =
            runProgram({"--server", uri, "--export", "o.csv"}, m_folder.path(), "zh_CN.UTF-8", environment, true);
        QCOMPARE(given.status, 0);
        // The password must not show up in either output, even when the export succeeds.
        QVERIFY(!given.out.contains(kPassword) && !given.err.contains(kPassword));
        QVERIFY(fileContent(QDir(m_folder.path()).filePath("o.csv")).contains(QStringLiteral("汤逊湖").toUtf8()));
    }

    void aServerThatDoesNotAnswerIsSaid()
    {
        // Port 1 on the local machine normally has no listener, so the connection is refused at
        // once. The message names the address without its scheme.
        const ProcessRun away = runProgram({"--server", "postgresql://nobody@127.0.0.1:1/none", "--export", "o.csv"},
                                           m_folder.path(), "zh_CN.UTF-8", {}, true);
        QCOMPARE(away.status, 1);
        QVERIFY2(away.err.contains(QStringLiteral("无法连接到服务器上的钓场库“nobody@127.0.0.1:1/none”")), qPrintable(away.err));
    }
};

TENKARO_TEST_MAIN(TestServerCommandLine)
#include "tst_servercommandline.moc"
