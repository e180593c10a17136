// 从备份恢复… in the real window: a back-up checked, shown and put in place
// of the directory with the file in use kept beside it, its own key asked
// for, and a back-up that cannot be put back refused with the directory as
// it was.

#include "core/directory/directorysession.h"
#include "core/transfer/backuprestore.h"
#include "gui/main/directoryrestore.h"
#include "gui/main/mainmenus.h"
#include "gui/main/undohistory.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/startupdriver.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {

// Holds Chinese characters and a space, and differs from the key the fixture's own file uses. Two
// cases lean on that difference: the back-up whose key is asked for, and the one whose prompt is
// cancelled.
const QString kBackupKey = QStringLiteral("备份的密钥 backup-3d90");
const QString kUnchanged = QStringLiteral("\n不能用这个文件恢复，钓场库没有改动。");

// A back-up of another day: two regions, three spots.
const QString kBackupRows = QStringLiteral(
    "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1);"
    "INSERT INTO fish (id, qyid, reservoir, add_time) VALUES (1, 2, '东湖', '2014-3-2'),"
    " (2, 2, '南湖', '2019-11-20'), (3, 1, '梁子湖', '');");

// Writes into the subfolder 备份, not beside the directory, so keptCopies, which lists only the
// fixture's folder itself, cannot count it. The name is fixed: one fixture has room for one
// back-up.
QString writeBackup(const Fixture &fixture, const QString &key, const QString &rows = kBackupRows)
{
    return Fixture::writeFile(QDir(fixture.folder()).filePath(QStringLiteral("备份/fidb-2026-01-02.db")), rows, key);
}

// Gives bare file names, so a caller that opens a copy has to join the name to the folder again.
// Empty when no copy was kept.
QStringList keptCopies(const Fixture &fixture)
{
    return QDir(fixture.folder()).entryList({QStringLiteral("fidb-before-restore-*.db")}, QDir::Files);
}

// The counts are written out: 3 and 2 come from kBackupRows, 5 and 9 from Fixture::smallDirectory,
// so changing either set of rows means changing this text. The time is read from the file on disk,
// so the back-up must still exist when this is called. All three values go into one arg call,
// which keeps a percent sign in the path from being taken for a placeholder.
QString question(const QString &backup, const QString &added)
{
    return QStringLiteral("备份文件“%1”检查无误。\n文件时间：%2\n其中有 3 处钓场、2 个区域，%3。\n\n"
                          "恢复后，现在的钓场库（5 处钓场、9 个区域）将被这份备份取代；在此之前，"
                          "它会先另存为同一文件夹中的“fidb-before-restore-日期-时间.db”。\n\n确定从这份备份恢复吗？")
        .arg(QDir::toNativeSeparators(backup),
             QFileInfo(backup).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")), added);
}

} // namespace

// The tests share a pattern: rows are written to disk first, then the window opens on them, then
// answers are queued before the restore starts. Results are read after settle(), and takeShown()
// collects the message boxes that came up meanwhile.
class TestRestore : public TenkaroTest {
    Q_OBJECT
private slots:
    // A key left in the developer's environment would otherwise reach the code under test and
    // could change which prompts appear.
    void initTestCase() { qunsetenv("FIDB_KEY"); }

    // Through 文件 → 从备份恢复…: asked with what it holds, then in place.
    void aBackupTakesTheDirectorysPlaceAndTheFileInUseIsKept()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString backup = writeBackup(fixture, kTestKey);
        MainWindowHarness w;
        QAction *restore = w.spots()->restore()->restoreAction();
        QVERIFY(MainMenus::menu(*w.window, "fileMenu")->actions().contains(restore));
        QVERIFY(restore->isEnabled());
        // One answer is enough for the two boxes expected below: only the first is a question, the
        // second is a notice.
        MessageBox::queueAnswer(MessageBox::Ok);
        QVERIFY(withDialog<QFileDialog>([&] { restore->trigger(); },
                                        [&](QFileDialog *dialog) {
                                            QCOMPARE(dialog->windowTitle(), QStringLiteral("从备份恢复"));
                                            dialog->selectFile(backup);
                                            // accept() is protected in QFileDialog but public in
                                            // QDialog, so the call goes through the base class;
                                            // being virtual, it still runs the file dialog's own
                                            // version.
                                            static_cast<QDialog *>(dialog)->accept();
                                        }));
        QVERIFY(w.settle());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, MessageBox::Confirmation);
        // Of the three add_time values, 2014-3-2, 2019-11-20 and an empty one, the latest is
        // named, and the spot without a date does not disturb it. As the text is built after the
        // restore, the back-up must also have kept its modification time.
        QCOMPARE(shown[0].text, question(backup, QStringLiteral("最近加入的钓场在 2019-11-20 加入")));
        const QStringList kept = keptCopies(fixture);
        QCOMPARE(kept.size(), 1);
        const QString keptPath = QDir(fixture.folder()).filePath(kept[0]);
        QCOMPARE(shown[1].kind, MessageBox::Information);
        QCOMPARE(shown[1].text, QStringLiteral("钓场库已从备份恢复（3 处钓场、2 个区域）。\n恢复前的钓场库另存在：%1")
                                    .arg(QDir::toNativeSeparators(keptPath)));
        // The window shows the back-up's regions and spots, and the status says so.
        QCOMPARE(childTexts(w.tree()->model(), {}), QStringList{"湖北省"});
        QStringList rows = gridRows(w);
        // Both lists are sorted the same way because the order of the grid is not what is tested
        // here.
        rows.sort();
        QStringList expected{"东湖", "南湖", "梁子湖"};
        expected.sort();
        QCOMPARE(rows, expected);
        QVERIFY2(w->statusText().startsWith(QStringLiteral("钓场库已从备份恢复，共 3 处钓场。")),
                 qPrintable(w->statusText()));
        // The file in use before, kept as it was.
        Connection keptConnection(directoryConnectionSettings(keptPath, kTestKey));
        // The copy still opens with the old key and holds the 5 spots of the small directory, not
        // the back-up's 3.
        Statement keptCount(keptConnection, QStringLiteral("select count(*) from fish"));
        QVERIFY(keptCount.next());
        QCOMPARE(keptCount.text(0), QStringLiteral("5"));
        // The commands are back and write into the restored file.
        QVERIFY(restore->isEnabled());
        QVERIFY(w.commands()->addSpotAction()->isEnabled());
        QVERIFY(selectSpot(w, QStringLiteral("梁子湖")));
        w.commands()->deleteSpotAtOnce();
        QVERIFY(w.settle());
        // Read through the fixture's own path: spot 3 is gone and 1 and 2 are left, so the
        // window's delete reached the file now in place, not the copy kept beside it.
        QCOMPARE(fixture.column("select reservoir from fish order by id"), QStringLiteral("东湖|南湖"));
    }

    // A back-up on a key of its own: its passphrase is asked for, and the
    // window goes on with it.
    void aBackupOnAnotherKeyIsAskedFor()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString backup = writeBackup(fixture, kBackupKey);
        MainWindowHarness w;
        // A step to undo, about a row the back-up replaces.
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        w.commands()->deleteSpotAtOnce();
        QVERIFY(w.settle());
        const UndoHistory *history = w.spots()->undoHistory();
        QCOMPARE(history->stack().count(), 1);
        // A wrong guess, then the right key. The second prompt must therefore carry the message
        // about the first failure, with 2 tries left.
        PromptReplies prompt({typed(QStringLiteral("猜的")), typed(kBackupKey)});
        MessageBox::queueAnswer(MessageBox::Ok);
        w.spots()->restore()->restoreFrom(backup);
        QVERIFY(w.settle());
        QCOMPARE(prompt.asked.size(), 2);
        QCOMPARE(prompt.asked[0].shownPath, QDir::toNativeSeparators(backup));
        QCOMPARE(prompt.asked[1].message, QStringLiteral("密钥不正确，还可以再试 2 次。"));
        QCOMPARE(MessageBox::takeShown().size(), 2);
        // The session has to take over the back-up's key, since connections opened later, as for
        // the new list below, need it as well.
        QCOMPARE(w.spots()->session()->connection()->settings().key, kBackupKey);
        QCOMPARE(gridRows(w).size(), 3);
        // The step recorded before the restore concerned a spot of the replaced file, so the
        // history must be emptied.
        QCOMPARE(history->stack().count(), 0);
        QVERIFY(!history->undoAction()->isEnabled());
        // New lists are read with it too.
        QVERIFY(focusRegion(w, QStringLiteral("武汉市")));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        // 梁子湖 belongs to region 1, the province, so the list of region 2 has two spots. Here the
        // order counts.
        QCOMPARE(gridRows(w), (QStringList{"东湖", "南湖"}));
    }

    // Nothing changes: no question, no copy kept, the file as it was.
    void aBackupThatCannotBePutBackIsRefused_data()
    {
        // "made" picks how the back-up is spoilt or the restore stopped, and "told" is a piece of
        // the refusal, with %1 standing for the path. "declined" has no refusal, yet its question
        // is still shown.
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("told"); // empty: nothing
        QTest::newRow("damaged") << "damaged" << "“%1”已损坏，没有通过完整性检查。" + kUnchanged;
        QTest::newRow("no directory") << "no directory" << "不是本程序的钓场库";
        QTest::newRow("the directory itself") << "itself" << "“%1”就是正在使用的钓场库，不能用它来恢复。";
        QTest::newRow("its passphrase not known") << "passphrase" << "";
        QTest::newRow("declined at the question") << "declined" << "";
    }
    void aBackupThatCannotBePutBackIsRefused()
    {
        QFETCH(QString, made);
        QFETCH(QString, told);
        Fixture fixture(Fixture::smallDirectory());
        QString rows = kBackupRows;
        if (made == "damaged") {
            // 400 rows of 40 characters, at 3 bytes each in UTF-8, add about 48,000 bytes of text,
            // so the damage falls on a file much larger than three spots would make.
            for (int i = 0; i < 400; ++i)
                rows += QStringLiteral("INSERT INTO fish (qyid, reservoir, bz) VALUES (1, '湖%1', '%2');")
                            .arg(i)
                            .arg(QString(40, u'备'));
        }
        QString backup = writeBackup(fixture, made == "passphrase" ? kBackupKey : kTestKey, rows);
        if (made == "damaged") {
            QVERIFY(damageFile(backup));
        } else if (made == "no directory") {
            // The file opens with the right key but lacks one of its tables. The temporary
            // connection closes at the end of this statement, before the window looks at the file.
            Connection(directoryConnectionSettings(backup, kTestKey)).executeScript("DROP TABLE qy;");
        } else if (made == "itself") {
            backup = fixture.databasePath();
        }
        // Taken before the window opens, so the comparison at the end covers the opening as well
        // as the refused restore.
        const QByteArray before = fileHash(fixture.databasePath());
        MainWindowHarness w;
        PromptReplies prompt({kCancel});
        if (made == "declined")
            MessageBox::queueAnswer(MessageBox::Cancel);
        w.spots()->restore()->restoreFrom(backup);
        QVERIFY(w.settle());
        // A prompt in any other case would mean that the key in use had not been tried on the
        // back-up.
        QCOMPARE(prompt.asked.size(), made == "passphrase" ? 1 : 0);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        // Has to come before the test for an empty "told", which is empty here too but would
        // expect no box at all.
        if (made == "declined") {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MessageBox::Confirmation);
        } else if (told.isEmpty()) {
            QCOMPARE(shown.size(), 0);
        } else {
            QCOMPARE(shown.size(), 1);
            // Only some texts name the file; QString::arg warns when there is no placeholder to
            // fill.
            const QString expected = told.contains("%1") ? told.arg(QDir::toNativeSeparators(backup)) : told;
            QVERIFY2(shown[0].text.contains(expected), qPrintable(shown[0].text));
            // The path has Latin letters of its own, so it is handed over along with the text.
            QVERIFY(saysNoEnglish(shown[0].text, QDir::toNativeSeparators(backup)));
        }
        QCOMPARE(fileHash(fixture.databasePath()), before);
        QCOMPARE(keptCopies(fixture), QStringList());
        QCOMPARE(gridRows(w).size(), 5);
        QVERIFY(w.spots()->restore()->restoreAction()->isEnabled());
    }

    // While the back-up goes in place the window lets go of the file: every
    // command waits, 从备份恢复… too.
    void theCommandsWaitWhileTheBackupGoesInPlace()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString backup = writeBackup(fixture, kTestKey);
        MainWindowHarness w;
        QAction *restore = w.spots()->restore()->restoreAction();
        bool sawWaiting = false;
        // The state is caught inside the signal because the commands are enabled again once
        // settle() returns. sawWaiting starts false, so a signal that does not come fails the test
        // too.
        QObject::connect(w.spots()->session(), &DirectorySession::suspended, [&] {
            sawWaiting = !restore->isEnabled() && !w.commands()->addSpotAction()->isEnabled()
                         && !w.commands()->changeKeyAction()->isEnabled();
        });
        MessageBox::queueAnswer(MessageBox::Ok);
        w.spots()->restore()->restoreFrom(backup);
        // restoreFrom returns with the work still under way, which is what lets the second call
        // below arrive in the middle of it.
        QVERIFY(w.spots()->restore()->isRunning());
        // A second restore is not taken meanwhile.
        w.spots()->restore()->restoreFrom(backup);
        QVERIFY(w.settle());
        QVERIFY(sawWaiting);
        // One question, one notice and one kept copy: a second restore, had it been taken, would
        // have added to these.
        QCOMPARE(MessageBox::takeShown().size(), 2);
        QCOMPARE(keptCopies(fixture).size(), 1);
        QVERIFY(!w.spots()->restore()->isRunning());
        QVERIFY(restore->isEnabled());
    }
};

TENKARO_TEST_MAIN(TestRestore)
#include "tst_restore.moc"
