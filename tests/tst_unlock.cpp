// The directory's passphrase at start-up, on the real start-up path: asked
// when the key setting does not open the file (never over an empty window),
// three tries, 取消; kept in a real Secret Service on a private session bus
// when the user asks; and found in no file and no child's environment.

#include "gui/directoryunlock.h"
#include "app/startup.h"
#include "core/keyring/passphrasekeyring.h"
#include "core/passphrase/keyprobe.h"
#include "core/settings/settings.h"
#include "gui/main/directorykeychange.h"
#include "gui/main/mainwindow.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"
#include "support/fixture.h"
#include "support/secrets.h"
#include "support/secretservice.h"
#include "support/startupdriver.h"
#include "support/testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTabWidget>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

using Status = PassphraseKeyring::Status;

const QString kPassphrase = QStringLiteral("钓友的密钥 angler-8d2f");
const QString kNewPassphrase = QStringLiteral("换过的密钥 changed-61ab");

// Starts the program, which asks nothing and lists the fixture's five spots.
[[nodiscard]] bool startsWithoutAsking(Startup &startup)
{
    PromptReplies prompt({});
    const bool shown = startup.run();
    if (!prompt.asked.isEmpty())
        qWarning("the passphrase was asked for");
    return shown && prompt.asked.isEmpty() && settled(startup)
        && startup.mainWindow()->spotsPage()->grid()->model()->rowCount() == 5;
}

} // namespace

class TestUnlock : public TenkaroTest {
    Q_OBJECT

    PrivateSecretService m_service;
    QTemporaryDir m_home;

    QString home() const { return m_service.busRunning() ? m_service.home() : m_home.path(); }

private slots:
    void initTestCase()
    {
        if (!m_service.startBus()) {
            // Whatever the program writes under the home goes here instead.
            qputenv("HOME", m_home.path().toUtf8());
            qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
            qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
            qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
        }
        qunsetenv("FIDB_KEY");
        Settings::forgetDatabaseKeyForTesting();
    }

    // Before the keyring runs: the question has no "remember" box.
    void aWrongKeyAsksBeforeAnyWindow_data()
    {
        QTest::addColumn<QList<Reply>>("replies");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("exitStatus"); // -1: the window shows
        const QString none;
        QTest::newRow("wrong, then right") << QList<Reply>{typed("错的"), typed(kPassphrase)}
                                           << QStringList{none, "密钥不正确，还可以再试 2 次。"} << -1;
        QTest::newRow("取消") << QList<Reply>{kCancel} << QStringList{none} << 0;
        QTest::newRow("wrong, then 取消") << QList<Reply>{typed("错的"), kCancel}
                                           << QStringList{none, "密钥不正确，还可以再试 2 次。"} << 0;
        QTest::newRow("three wrong") << QList<Reply>{typed("a"), typed("b"), typed("c")}
                                     << QStringList{none, "密钥不正确，还可以再试 2 次。", "密钥不正确，还可以再试 1 次。"}
                                     << 1;
    }
    void aWrongKeyAsksBeforeAnyWindow()
    {
        QFETCH(QList<Reply>, replies);
        QFETCH(QStringList, messages);
        QFETCH(int, exitStatus);
        if (m_service.keyringRunning())
            QSKIP("runs only before the keyring has started");
        Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        PromptReplies prompt(replies);
        QStringList steps;
        Startup startup;
        startup.onStep = [&](const char *step) { steps.append(QString::fromLatin1(step)); };
        const bool shown = startup.run();

        QCOMPARE(prompt.asked.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            QCOMPARE(prompt.asked[i].message, messages[i]);
            QVERIFY2(!prompt.asked[i].mainWindowVisible, "no window before the directory opens");
            QVERIFY(!prompt.asked[i].splashVisible);
            QVERIFY(!prompt.asked[i].offersRemember);
            QVERIFY(prompt.asked[i].shownPath.endsWith(QStringLiteral("fidb.db")));
        }
        QCOMPARE(shown, exitStatus < 0);
        const QList<MessageBox::Shown> boxes = MessageBox::takeShown();
        if (!shown) {
            QCOMPARE(startup.exitStatus(), exitStatus);
            QVERIFY(!startup.mainWindow());
            QVERIFY(!startup.splash());
            QCOMPARE(steps, QStringList{"splash shown"});
            if (exitStatus == 1) {
                QCOMPARE(boxes.size(), 1);
                QCOMPARE(boxes[0].kind, MessageBox::Critical);
                QCOMPARE(boxes[0].text, DirectoryUnlock::tooManyTriesText(fixture.databasePath()));
            } else {
                QVERIFY(boxes.isEmpty());
            }
            return;
        }
        QVERIFY(boxes.isEmpty());
        QCOMPARE(steps.value(1), QStringLiteral("key found"));
        QVERIFY(startup.mainWindow()->isVisible());
        QVERIFY(settled(startup));
        QCOMPARE(startup.mainWindow()->spotsPage()->grid()->model()->rowCount(), 5);
        QCOMPARE(startup.mainWindow()->statusText(), QStringLiteral("准备就绪。"));
        QVERIFY(!startup.mainWindow()->spotsPage()->keyChange()->isRemembered());
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // Another program holds the file's lock at start: it is waited for as a
    // save waits, then the passphrase is asked for as usual; held beyond
    // that, the file is said to be busy, never to be damaged or on another
    // key, and the program ends without a window.
    void aLockedFileIsWaitedForThenSaidToBeBusy_data()
    {
        QTest::addColumn<bool>("letsGo");
        QTest::newRow("let go within the wait") << true;
        QTest::newRow("held beyond it") << false;
    }
    void aLockedFileIsWaitedForThenSaidToBeBusy()
    {
        QFETCH(bool, letsGo);
        if (m_service.keyringRunning())
            QSKIP("runs only before the keyring has started");
        Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        std::atomic<bool> holding{false};
        std::atomic<bool> release{false};
        std::thread other([&] {
            Connection connection(directoryConnectionSettings(fixture.databasePath(), kPassphrase));
            connection.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
            holding = true;
            QElapsedTimer held;
            held.start();
            while (!release && !(letsGo && held.elapsed() > Connection::kBusyWaitMs / 3))
                QThread::msleep(10);
            connection.rollback();
        });
        QVERIFY(QTest::qWaitFor([&] { return holding.load(); }, 10000));
        PromptReplies prompt({typed(kPassphrase)});
        Startup startup;
        const bool shown = startup.run();
        release = true;
        other.join();
        const QList<MessageBox::Shown> boxes = MessageBox::takeShown();
        if (letsGo) {
            QVERIFY(shown);
            QCOMPARE(prompt.asked.size(), 1);
            QVERIFY(settled(startup));
            QCOMPARE(startup.mainWindow()->spotsPage()->grid()->model()->rowCount(), 5);
            QVERIFY(boxes.isEmpty());
            return;
        }
        QVERIFY(!shown);
        QCOMPARE(startup.exitStatus(), 1);
        QCOMPARE(prompt.asked.size(), 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MessageBox::Critical);
        QCOMPARE(boxes[0].text, QStringLiteral("无法打开钓场库“%1”：文件正被其他程序使用，等候数秒后仍未释放。"
                                               "请关闭正在使用它的程序后再试。")
                                    .arg(QDir::toNativeSeparators(fixture.databasePath())));
    }

    // The key setting opens the file: nothing is asked. A missing file is
    // not asked about either: the window says that it is missing.
    void noQuestionWhenNoneIsNeeded_data()
    {
        QTest::addColumn<QString>("fileKey");
        QTest::addColumn<QString>("fidbKey");
        QTest::addColumn<bool>("missing");
        QTest::newRow("the built-in key") << kTestKey << QString() << false;
        QTest::newRow("FIDB_KEY") << kPassphrase << kPassphrase << false;
        QTest::newRow("no file") << kPassphrase << QString() << true;
    }
    void noQuestionWhenNoneIsNeeded()
    {
        QFETCH(QString, fileKey);
        QFETCH(QString, fidbKey);
        QFETCH(bool, missing);
        Fixture fixture(Fixture::smallDirectory(), true, fileKey);
        if (missing)
            QVERIFY(QFile::remove(fixture.databasePath()));
        const KeySetting setting(fidbKey);
        PromptReplies prompt({});
        Startup startup;
        QVERIFY(startup.run());
        QVERIFY(settled(startup));
        QCOMPARE(prompt.asked.size(), 0);
        QCOMPARE(startup.mainWindow()->spotsPage()->grid()->model()->rowCount(), missing ? 0 : 5);
        QCOMPARE(MessageBox::takeShown().size(), missing ? 1 : 0);
    }

    // Kept on this computer: the next start asks nothing, and a change of
    // the passphrase keeps the new one.
    void rememberedAtStartOpensTheNextStart()
    {
        if (!m_service.keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + m_service.why()));
        Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        const QString path = fixture.databasePath();
        PassphraseKeyring keyring;
        {
            PromptReplies prompt({typed(kPassphrase, true)});
            Startup startup;
            QVERIFY(startup.run());
            QCOMPARE(prompt.asked.size(), 1);
            QVERIFY(prompt.asked[0].offersRemember);
            QVERIFY2(!prompt.asked[0].rememberChecked, "off unless the user chooses it");
            QVERIFY(startup.mainWindow()->spotsPage()->keyChange()->isRemembered());
            QCOMPARE(keyring.readAndWait(path).passphrase, kPassphrase);
            QVERIFY(settled(startup));
        }
        {
            Startup startup;
            QVERIFY(startsWithoutAsking(startup));
            bool rememberOffered = false;
            QVERIFY(changeKey(startup, kPassphrase, kNewPassphrase, &rememberOffered));
            QVERIFY(rememberOffered);
            QVERIFY(settled(startup));
            QCOMPARE(MessageBox::takeShown().size(), 1);
            QTRY_COMPARE(startup.mainWindow()->statusText(), QStringLiteral("新密钥已存入此电脑的密钥环。"));
            QCOMPARE(keyring.readAndWait(path).passphrase, kNewPassphrase);
        }
        Startup startup;
        QVERIFY(startsWithoutAsking(startup));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // A kept passphrase that no longer opens the file: the question comes
    // with "remember" checked, and the answer replaces it, or it goes.
    void anOutOfDatePassphraseIsReplacedOrDropped_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remembered again") << true;
        QTest::newRow("no longer") << false;
    }
    void anOutOfDatePassphraseIsReplacedOrDropped()
    {
        QFETCH(bool, remember);
        if (!m_service.keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + m_service.why()));
        Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        const QString path = fixture.databasePath();
        PassphraseKeyring keyring;
        QCOMPARE(keyring.writeAndWait(path, QStringLiteral("以前的密钥")).status, Status::Done);
        PromptReplies prompt({typed(kPassphrase, remember)});
        Startup startup;
        QVERIFY(startup.run());
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY(prompt.asked[0].rememberChecked);
        QCOMPARE(startup.mainWindow()->spotsPage()->keyChange()->isRemembered(), remember);
        const PassphraseKeyring::Result kept = keyring.readAndWait(path);
        QCOMPARE(kept.status, remember ? Status::Done : Status::NotFound);
        QCOMPARE(kept.passphrase, remember ? kPassphrase : QString());
        QVERIFY(settled(startup));
    }

    // Back-ups that a change of key left behind when the program was ended
    // before removing them: removed at the next start when the directory
    // holds every spot they hold, else named.
    void backUpsLeftByAChangeOfKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copyKey");
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("named");
        const QString none;
        const QString builtIn = kTestKey;
        const QString extra = QStringLiteral("INSERT INTO fish (id, qyid, reservoir) VALUES (99, 3, '只在备份里');");
        const QString stamped = QStringLiteral("fidb-before-rekey-2026-12-14-174512.db");
        QTest::newRow("every spot in the directory") << stamped << builtIn << none << true << false;
        QTest::newRow("a spot the directory lacks") << stamped << builtIn << extra << false << true;
        QTest::newRow("on a key not tried") << stamped << QStringLiteral("别的密钥") << none << false << true;
        QTest::newRow("a name not of the program's making")
            << QStringLiteral("fidb-before-rekey-mine.db") << builtIn << none << false << false;
    }
    void backUpsLeftByAChangeOfKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, copyKey);
        QFETCH(QString, extraSql);
        QFETCH(bool, removed);
        QFETCH(bool, named);
        Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        const QString copy = QDir(fixture.folder()).filePath(name);
        {
            ConnectionSettings settings = directoryConnectionSettings(copy, copyKey);
            settings.createIfMissing = true;
            Connection connection(settings);
            connection.executeScript(Fixture::schemaSql() + Fixture::smallDirectory() + extraSql);
        }
        const KeySetting setting(kPassphrase);
        Startup startup;
        QVERIFY(startsWithoutAsking(startup));
        QCOMPARE(!QFileInfo::exists(copy), removed);
        const QList<MessageBox::Shown> boxes = MessageBox::takeShown();
        QCOMPARE(boxes.size(), named ? 1 : 0);
        if (named) {
            QCOMPARE(boxes[0].kind, MessageBox::Information);
            QVERIFY(boxes[0].text.contains(QDir::toNativeSeparators(copy)));
        }
        QCOMPARE(KeyProbe::check(fixture.databasePath(), kPassphrase).verdict, KeyProbe::Verdict::Opens);
    }

    // The passphrases typed at start-up and in 修改密钥…, and the key from
    // FIDB_KEY, are in no file the program wrote (the directory's folder and
    // the home, the keyring's files and the browser's among them) and in the
    // environment of no process it started, the browser engine's included.
    // Last of all: the engine started here stays for the rest of the process.
    void thePassphraseLeavesNoTrace()
    {
        const QString environmentKey = QStringLiteral("环境里的错误密钥 env-wrong-41");
        Fixture fixture(Fixture::smallDirectory(), true, kPassphrase);
        const bool keyring = m_service.keyringUp();
        const KeySetting setting(environmentKey);
        PromptReplies prompt({typed(kPassphrase, keyring)});
        Startup startup;
        QVERIFY(startup.run());
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY(!qEnvironmentVariableIsSet("FIDB_KEY"));
        QVERIFY(settled(startup));
        QVERIFY(changeKey(startup, kPassphrase, kNewPassphrase));
        QVERIFY(settled(startup));
        QCOMPARE(MessageBox::takeShown().size(), 1);
        if (keyring)
            QTRY_COMPARE(startup.mainWindow()->statusText(), QStringLiteral("新密钥已存入此电脑的密钥环。"));

        // The browser engine starts when its page is first shown. Its
        // helpers write their titles over the environment /proc shows, so
        // its renderers are started through a wrapper that writes down the
        // environment they start with.
        QTemporaryDir wrapperFolder;
        const QString wrapper = wrapperFolder.filePath(QStringLiteral("renderer.sh"));
        const QString rendererEnvironment = wrapperFolder.filePath(QStringLiteral("environment"));
        {
            QFile script(wrapper);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nenv -0 > '" + QFile::encodeName(rendererEnvironment) + "'\nexec \"$@\"\n");
        }
        QVERIFY(QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --renderer-cmd-prefix=" + QFile::encodeName(wrapper));
        WebPane::setEngineEnabled(true);
        startup.mainWindow()->pages()->setCurrentIndex(MainWindow::BaitGuideTab);
        const auto enginesHelpers = [] {
            QList<qint64> helpers;
            for (qint64 pid : processTree(::getpid())) {
                QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
                if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains("QtWebEngineProcess"))
                    helpers.append(pid);
            }
            return helpers;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!enginesHelpers().isEmpty(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(rendererEnvironment).size() > 0, 60000);

        // Where a secret would be: the environment each child starts with
        // (this process's own now), each child's environment as /proc shows
        // it, the environment the engine's renderer started with, and every
        // file under the directory's folder and the home.
        QList<QPair<QString, QByteArray>> environments{
            {QStringLiteral("this process"), QProcessEnvironment::systemEnvironment().toStringList().join(u'\n').toUtf8()}};
        for (qint64 pid : processTree(::getpid())) {
            if (pid != ::getpid())
                environments.append({QStringLiteral("process %1").arg(pid), environmentOf(pid)});
        }
        QFile started(rendererEnvironment);
        QVERIFY(started.open(QIODevice::ReadOnly));
        environments.append({QStringLiteral("the renderer"), started.readAll()});
        QVERIFY(environments.last().second.contains("QTWEBENGINE_CHROMIUM_FLAGS="));

        QStringList leaks;
        const QStringList secrets{kPassphrase, kNewPassphrase, environmentKey};
        for (const auto &[whose, environment] : environments) {
            if (environment.contains("FIDB_KEY="))
                leaks.append(QStringLiteral("FIDB_KEY in the environment of ") + whose);
            for (const QString &secret : secrets) {
                if (environment.contains(secret.toUtf8()))
                    leaks.append(QStringLiteral("a passphrase in the environment of ") + whose);
            }
        }
        for (const QString &secret : secrets) {
            leaks += filesHolding(fixture.folder(), secret);
            leaks += filesHolding(home(), secret);
        }
        WebPane::setEngineEnabled(false);
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(QStringLiteral("; "))));
    }
};

TENKARO_TEST_MAIN(TestUnlock)
#include "tst_unlock.moc"
