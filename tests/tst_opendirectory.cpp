// 打开钓场库… and 最近打开的钓场库 in the real window: another directory file
// unlocked as at start and shown in place of the one before, or refused with
// the reason while the one before stays.

#include "core/directory/directorysession.h"
#include "core/jobs/job.h"
#include "core/settings/recentdirectories.h"
#include "gui/directoryunlock.h"
#include "gui/main/directoryopening.h"
#include "gui/main/mainmenus.h"
#include "gui/main/undohistory.h"
#include "gui/main/webpane.h"
#include "gui/main/windowmemory.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/startupdriver.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>

namespace {

using Outcome = DirectoryOpening::Outcome;

// Not the key of the fixture's own file, so a file written with it makes the window ask. Tests
// that leave this key out when writing the club's file open it without preparing any replies.
const QString kClubKey = QStringLiteral("俱乐部的密钥 club-4f1a");
const QString kDesignedTitle = QStringLiteral("Tenkaro——相濡以沫，相记于江湖");

// A club's directory: one region, three spots.
const QString kClubSpots = QStringLiteral(
    "INSERT INTO qy (id, qy, pid) VALUES (1, '俱乐部', -1), (2, '东湖片区', 1);"
    "INSERT INTO fish (id, qyid, reservoir, scale, yq, address) VALUES (1, 2, '东湖', '大', '优', '武昌'),"
    " (2, 2, '南湖', '中', '优', '洪山'), (3, 1, '严西湖', '大', '一般', '青山');");

// The file lies in a subfolder of the fixture's folder, not beside the fixture's file. The test of
// the current folder relies on this, as it puts a different config.ini into each of the two
// folders.
QString clubFile(const Fixture &fixture)
{
    return QDir(fixture.folder()).filePath(QStringLiteral("俱乐部/club.db"));
}

// Gives the top level only, so the club's directory yields 俱乐部 and not 东湖片区, which lies under it.
QStringList regionNames(const MainWindowHarness &w)
{
    return childTexts(w.tree()->model(), {});
}

} // namespace

class TestOpenDirectory : public TenkaroTest {
    Q_OBJECT
private slots:
    // Runs once before the first test. The test process inherits the environment of the shell that
    // started it, and a FIDB_KEY set there would otherwise be present in the tests that count the
    // prompts.
    void initTestCase() { qunsetenv("FIDB_KEY"); }

    // Through 文件 → 打开钓场库…, its passphrase asked for as at start.
    void theRightPassphraseOpensAnotherDirectory()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString club = Fixture::writeFile(clubFile(fixture), kClubSpots, kClubKey);
        MainWindowHarness w;
        QCOMPARE(w->windowTitle(), kDesignedTitle);
        // The replies are laid out before the command runs, since the prompts come up inside it.
        // The first is wrong and the second right, so two prompts are recorded, and the second one
        // says that 2 of the 3 tries are left.
        PromptReplies prompt({typed(QStringLiteral("猜的")), typed(kClubKey)});
        QVERIFY(withDialog<QFileDialog>([&] { w->directoryOpening()->openAction()->trigger(); },
                                        [&](QFileDialog *dialog) {
                                            QCOMPARE(dialog->windowTitle(), QStringLiteral("打开钓场库"));
                                            dialog->selectFile(club);
                                            // QFileDialog makes accept() protected, while QDialog
                                            // has it public. The cast only gets past that: the
                                            // function is virtual, so the file dialog's own
                                            // version still runs.
                                            static_cast<QDialog *>(dialog)->accept();
                                        }));
        QVERIFY(w.settle());
        QCOMPARE(prompt.asked.size(), 2);
        QCOMPARE(prompt.asked[1].message, QStringLiteral("密钥不正确，还可以再试 2 次。"));
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(gridRows(w), (QStringList{"东湖", "南湖", "严西湖"}));
        QCOMPARE(regionNames(w), QStringList{"俱乐部"});
        QCOMPARE(w->windowTitle(), QDir::toNativeSeparators(club) + QStringLiteral(" - ") + kDesignedTitle);
        QCOMPARE(w->statusText(),
                 QStringLiteral("已打开钓场库“%1”，共 3 处钓场。").arg(QDir::toNativeSeparators(club)));
        QCOMPARE(w.spots()->session()->connection()->settings().key, kClubKey);
        // Both are offered again, the one opened first.
        QCOMPARE(RecentDirectories::list(), (QStringList{club, fixture.databasePath()}));

        // The commands act on it now: a region listed, a spot deleted there.
        QVERIFY(focusRegion(w, QStringLiteral("东湖片区")));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), (QStringList{"东湖", "南湖"}));
        QVERIFY(selectSpot(w, QStringLiteral("东湖")));
        w.commands()->deleteSpotAtOnce();
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), QStringList{"南湖"});
        // Reads the club's file over a connection of its own, so the deletion is seen in the file
        // and not just in the grid: 3 spots less 1 leaves 2. The fixture's file must still have
        // its 5, which shows that the command did not go to the old directory.
        Connection clubConnection(directoryConnectionSettings(club, kClubKey));
        Statement count(clubConnection, QStringLiteral("select count(*) from fish"));
        QVERIFY(count.next());
        QCOMPARE(count.text(0), QStringLiteral("2"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
    }

    void aFileThatDoesNotOpenLeavesTheDirectory_data()
    {
        QTest::addColumn<QList<Reply>>("replies");
        QTest::addColumn<QString>("told"); // empty: nothing
        // The text in "told" is not compared with anything. Being non-empty, it selects the branch
        // that expects one critical message; the wording itself is taken from DirectoryUnlock.
        QTest::newRow("three wrong passphrases")
            << QList<Reply>{typed("a"), typed("b"), typed("c")} << QStringLiteral("too many");
        QTest::newRow("取消") << QList<Reply>{kCancel} << QString();
        QTest::newRow("wrong, then 取消") << QList<Reply>{typed("a"), kCancel} << QString();
    }
    void aFileThatDoesNotOpenLeavesTheDirectory()
    {
        QFETCH(QList<Reply>, replies);
        QFETCH(QString, told);
        Fixture fixture(Fixture::smallDirectory());
        const QString club = Fixture::writeFile(clubFile(fixture), kClubSpots, kClubKey);
        MainWindowHarness w;
        PromptReplies prompt(replies);
        QCOMPARE(w->directoryOpening()->open(club), Outcome::NotOpened);
        // As many prompts as replies: after three wrong passphrases there is no fourth prompt, and
        // 取消 ends the asking at once, also after a wrong try.
        QCOMPARE(prompt.asked.size(), replies.size());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (told.isEmpty()) {
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MessageBox::Critical);
            QCOMPARE(shown[0].text, DirectoryUnlock::tooManyTriesText(club, DirectoryUnlock::After::DirectoryStays));
            QVERIFY(shown[0].text.endsWith(QStringLiteral("仍使用原来的钓场库。")));
        }
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w).size(), 5);
        QCOMPARE(w->windowTitle(), kDesignedTitle);
        QCOMPARE(w.spots()->session()->connection()->settings().databasePath, fixture.databasePath());
        // A refused file is not remembered, and neither is the one still open: the list stays
        // empty until another directory has really been opened.
        QVERIFY(RecentDirectories::list().isEmpty());
    }

    void aFileThatIsNoDirectoryIsRefused_data()
    {
        // "made" picks the branch below that prepares the file. "missing" has no branch, so its
        // folder is created but the file is not. "reason" is only a part of the message, which
        // must also name the path.
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("reason");
        QTest::newRow("keyed, with other tables") << "other tables" << "不是本程序的钓场库";
        QTest::newRow("keyed, a column missing") << "a column missing" << "不是本程序的钓场库";
        QTest::newRow("empty") << "empty" << "不是本程序的钓场库";
        QTest::newRow("missing") << "missing" << "文件不存在";
        QTest::newRow("not encrypted") << "plain" << "文件没有加密";
    }
    void aFileThatIsNoDirectoryIsRefused()
    {
        QFETCH(QString, made);
        QFETCH(QString, reason);
        Fixture fixture(Fixture::smallDirectory());
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("别的/另一个钓场库"));
        // Opening a QFile for writing does not create its folder, so the folder has to be there
        // before any branch writes into it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (made == QLatin1String("other tables")) {
            Fixture::writeFile(path, QStringLiteral("CREATE TABLE notes (id INTEGER, text TEXT);"), kTestKey, false);
        } else if (made == QLatin1String("a column missing")) {
            Fixture::writeFile(path,
                               QStringLiteral("CREATE TABLE qy (id INTEGER, qy TEXT, pid INTEGER);"
                                              "CREATE TABLE fish (id INTEGER, qyid INTEGER, reservoir TEXT);"),
                               kTestKey, false);
        } else if (made == QLatin1String("empty")) {
            // Opening for writing creates the file with no bytes in it. It is closed when the
            // QFile goes out of scope, before the window tries to open it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (made == QLatin1String("plain")) {
            // What a plain SQLite file begins with.
            QFile plain(path);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            // The length of 16 is given so that the zero byte after the 15 visible characters is
            // kept; a QByteArray made from the bare literal would end before it. With 4080 zeros
            // the file is 4096 bytes long, and leaving the block closes it and writes it out.
            plain.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
        }
        MainWindowHarness w;
        // With a string passed in, the reason comes back through it and no message box is shown,
        // as checked below. The outcome is Failed here, unlike the NotOpened of a cancelled or
        // used-up prompt.
        QString failure;
        QCOMPARE(w->directoryOpening()->open(path, &failure), Outcome::Failed);
        QVERIFY2(failure.contains(reason), qPrintable(failure));
        QVERIFY2(failure.contains(QDir::toNativeSeparators(path)), qPrintable(failure));
        QVERIFY(saysNoEnglish(failure, QDir::toNativeSeparators(path)));
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w).size(), 5);
        QCOMPARE(w->windowTitle(), kDesignedTitle);
    }

    // 最近打开的钓场库 leads back; a file that is gone says so and may go.
    void theFilesOpenedLastAreOfferedAgain()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString club = Fixture::writeFile(clubFile(fixture), kClubSpots);
        const QString gone = QDir(fixture.folder()).filePath(QStringLiteral("gone.db"));
        // Remembered before the other files, so it is the oldest entry. Opening the club's file
        // then puts that one and the fixture's in front, and the list reads club, fixture, gone.
        RecentDirectories::add(gone);
        MainWindowHarness w;
        QCOMPARE(w->directoryOpening()->open(club), Outcome::Opened);
        QVERIFY(w.settle());
        QMenu *recent = w->directoryOpening()->recentMenu();
        // The entries are filled in on this signal, so it is emitted by hand instead of showing
        // the menu. "&1 " and "&2 " number them and make the digit the entry's access key.
        emit recent->aboutToShow();
        QStringList texts;
        for (const QAction *a : recent->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // Not the one open now; the newest first.
        QCOMPARE(texts, (QStringList{QStringLiteral("&1 ") + QDir::toNativeSeparators(fixture.databasePath()),
                                     QStringLiteral("&2 ") + QDir::toNativeSeparators(gone), "-", "清除列表"}));

        // Ok answers the question whether to drop the missing file, and must be queued before the
        // entry runs. Entry 1 is the missing file, entry 0 the fixture's. Afterwards the club's
        // three spots are still listed, so the failed opening changed nothing.
        MessageBox::queueAnswer(MessageBox::Ok);
        recent->actions().value(1)->trigger();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Confirmation);
        QVERIFY(shown[0].text.contains(QStringLiteral("文件不存在")));
        QVERIFY(shown[0].text.endsWith(QStringLiteral("要把它从“最近打开的钓场库”中去掉吗？")));
        QVERIFY(!RecentDirectories::list().contains(gone));
        QCOMPARE(gridRows(w).size(), 3);

        recent->actions().value(0)->trigger();
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w).size(), 5);
        // The directory the program started with is shown under the plain title; the club's file
        // had its path put in front.
        QCOMPARE(w->windowTitle(), kDesignedTitle);
        QCOMPARE(RecentDirectories::list(), (QStringList{fixture.databasePath(), club}));
        // 清除列表
        emit recent->aboutToShow();
        recent->findChild<QAction *>(QStringLiteral("clearRecentAction"))->trigger();
        QVERIFY(RecentDirectories::list().isEmpty());
    }

    void theRecentListTakesOnlyPaths()
    {
        Fixture fixture;
        // The relative path, the 5000 letters and the number are dropped. "/a/./fidb.db" is the
        // same file as "/a/fidb.db" once cleaned and counts once. Of the six paths then left, the
        // list keeps the first five, so "/f.db" falls away.
        QSettings().setValue(RecentDirectories::kKey,
                             QVariantList{QStringLiteral("relative/fidb.db"), QString(5000, u'a'), 42,
                                          QStringLiteral("/a/fidb.db"), QStringLiteral("/a/./fidb.db"),
                                          QStringLiteral("/b.db"), QStringLiteral("/c.db"), QStringLiteral("/d.db"),
                                          QStringLiteral("/e.db"), QStringLiteral("/f.db")});
        QCOMPARE(RecentDirectories::list(), (QStringList{"/a/fidb.db", "/b.db", "/c.db", "/d.db", "/e.db"}));
        // A settings file can give back a list of one entry as a plain string, so a lone string
        // must be read as a list of one.
        QSettings().setValue(RecentDirectories::kKey, QStringLiteral("/一个.db"));
        QCOMPARE(RecentDirectories::list(), QStringList{"/一个.db"});
    }

    // Another directory does not change where config.ini is read, nor which
    // region the next start lists.
    void theCurrentFolderStaysTheProgramsOwn()
    {
        // The two config.ini files name different places, 洪湖 beside the fixture's file and 别处
        // beside the club's, so the map's address tells which one was read. The inner blocks close
        // each file, and so write it out, before the window is made.
        Fixture fixture(Fixture::smallDirectory());
        {
            QFile config(QDir(fixture.folder()).filePath(QStringLiteral("config.ini")));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write("[setting]\nplace=洪湖\n");
        }
        const QString club = Fixture::writeFile(clubFile(fixture), kClubSpots);
        {
            QFile config(QDir(QFileInfo(club).absolutePath()).filePath(QStringLiteral("config.ini")));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write("[setting]\nplace=别处\n");
        }
        // Set before the window exists, so that closing it could overwrite the value. A region of
        // the club's file is listed before the close, and the stored 3 must survive, since ids of
        // one file mean other regions in another.
        QSettings().setValue(WindowMemory::kLastRegionKey, QStringLiteral("3"));
        MainWindowHarness w(kTestKey, true);
        QCOMPARE(w->directoryOpening()->open(club), Outcome::Opened);
        QVERIFY(w.settle());
        QCOMPARE(QDir::currentPath(), fixture.folder());
        // The map page is first shown after the other directory was opened, so its address is
        // built while the club's file is the one in use.
        w->pages()->setCurrentIndex(MainWindow::MapTab);
        QVERIFY(w->mapBrowser()->lastRequested().toString().contains(QStringLiteral("洪湖")));
        w->pages()->setCurrentIndex(MainWindow::SpotsTab);
        QVERIFY(focusRegion(w, QStringLiteral("东湖片区")));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        QVERIFY(w->close());
        QCOMPARE(QSettings().value(WindowMemory::kLastRegionKey).toString(), QStringLiteral("3"));
    }

    // The steps to undo are about rows of the file before.
    void theUndoStepsStayWithTheirFile()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString club = Fixture::writeFile(clubFile(fixture), kClubSpots);
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        w.commands()->deleteSpotAtOnce();
        QVERIFY(w.settle());
        const UndoHistory *history = w.spots()->undoHistory();
        // One deletion makes one step. The club's file has ids of its own from 1 to 3, so a step
        // carried over could reach a different spot that happens to share the id; the stack must
        // therefore be empty after the change.
        QCOMPARE(history->stack().count(), 1);
        QCOMPARE(w->directoryOpening()->open(club), Outcome::Opened);
        QVERIFY(w.settle());
        QCOMPARE(history->stack().count(), 0);
        QVERIFY(!history->undoAction()->isEnabled());
    }

    void refusedWhileTheFileIsWritten()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString club = Fixture::writeFile(clubFile(fixture), kClubSpots);
        MainWindowHarness w;
        QObject owner;
        // The job's mere existence marks the file as being written; no work is started. It belongs
        // to `owner`, so it is destroyed even when a failing check leaves the test early. The
        // delete further down takes it out of the owner's children, so it is not deleted twice.
        auto *writing = new Job(QStringLiteral("正在导入……"), Job::FileUse::Writes, &owner);
        QCOMPARE(w->directoryOpening()->open(club), Outcome::NotOpened);
        QCOMPARE(MessageBox::takeShown().value(0).text,
                 QStringLiteral("钓场库正在写入（导入或修改密钥）。请等它完成后再打开其他钓场库。"));
        delete writing;
        // The job is gone, so this refusal has another cause: the file is the one already open. It
        // counts as NotOpened and not as Failed. The last line shows that neither refusal blocks a
        // later opening.
        QCOMPARE(w->directoryOpening()->open(fixture.databasePath()), Outcome::NotOpened);
        QCOMPARE(MessageBox::takeShown().value(0).text,
                 QStringLiteral("“%1”就是现在打开的钓场库。").arg(QDir::toNativeSeparators(fixture.databasePath())));
        QCOMPARE(w->directoryOpening()->open(club), Outcome::Opened);
    }
};

TENKARO_TEST_MAIN(TestOpenDirectory)
#include "tst_opendirectory.moc"
