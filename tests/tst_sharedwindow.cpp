// The window while other windows and programs use the same directory file:
// a save that would overwrite their change, a file in use, another file put
// under the directory's name; and what the user is told.

#include "core/database/connection.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorysession.h"
#include "gui/applicationtitle.h"
#include "gui/dialogs/regioneditor.h"
#include "gui/dialogs/spoteditor.h"
#include "support/dialogs.h"
#include "support/filesizelimit.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <cstdio>

namespace {

// The answers a test queues for the question an editor asks when the stored row has changed since
// it opened. Reload and KeepMine count from 0 in the order the message explains them, and -1 means
// the question was closed unanswered. The numbers go straight to MessageBox::queueChoice, so they
// must stay as it counts the choices.
enum Answer { Reload = 0, KeepMine = 1, Closed = -1 };

// Joins spot 1's region key, address and remarks into one string, so a single comparison tells
// whose change reached the file: 3|B的地址|城中湖 is the other window's address beside the old remarks.
// In SQL a NULL on either side of || makes the result NULL, so the three columns must hold values.
const QString kSpotRow = QStringLiteral(
    "select qyid || '|' || address || '|' || bz from fish where id = 1");

} // namespace

// Each test makes its Fixture before its MainWindowHarness, so the directory is there when the
// window opens and, locals being destroyed in reverse order, the window is gone before the fixture
// is. The fixture plays the other program: exec changes the file behind the window's back, and
// column reads what is stored, whatever the editor shows.
class TestSharedWindow : public TenkaroTest {
    Q_OBJECT

private slots:
    // editorOpen is the state right after the answer, while storedAfter is the row at the very
    // end. Reload has a second save in between, which is why it expects an open editor and yet A's
    // remarks in the file.
    void aSpotChangedMeanwhileIsShownBeforeAnythingIsOverwritten_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("重新载入: their address, my remark, saved once looked over")
            << int(Reload) << true << QStringLiteral("3|B的地址|A的备注");
        QTest::newRow("保留我的修改: saved over theirs, knowingly")
            << int(KeepMine) << false << QStringLiteral("3|湖北省武汉市江夏区汤逊湖|A的备注");
        QTest::newRow("closed unanswered: nothing saved, nothing changed")
            << int(Closed) << true << QStringLiteral("3|B的地址|城中湖");
    }
    // The conflict is made inside the callback, once the editor has read the spot, so the editor
    // holds an older address than the file when Save is clicked. The two sides change different
    // fields, address and remarks; a merge, an overwrite and no save at all therefore leave three
    // different rows.
    void aSpotChangedMeanwhileIsShownBeforeAnythingIsOverwritten()
    {
        QFETCH(int, answer);
        QFETCH(bool, editorOpen);
        QFETCH(QString, storedAfter);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        // The question comes up and is answered during the save click, so the answer has to be
        // waiting before the command runs.
        MessageBox::queueChoice(answer);
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [&](SpotEditor *d) {
            // Window B saves a new address while A has the spot open.
            fixture.exec(QStringLiteral("UPDATE fish SET address = 'B的地址' WHERE id = 1"));
            d->remarksEdit->setText(QStringLiteral("A的备注"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);

            // Taking the messages also empties the record, so the check after the second save sees
            // just what that save brought up.
            const auto shown = MessageBox::takeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MessageBox::Choice);
            // Only the address is listed. The remarks differ between editor and file as well, but
            // that is the user's own edit and the other window left them alone.
            QCOMPARE(shown[0].text,
                     QStringLiteral("这个钓场在您打开之后已被修改（可能是另一个窗口或程序），您的修改还没有保存。\n\n"
                                    "具体地址：打开时为“湖北省武汉市江夏区汤逊湖”，现在为“B的地址”\n\n"
                                    "“重新载入”：以上各项换成现在保存的内容，您在其他栏目中的修改保留，核对后可再保存。\n"
                                    "“保留我的修改”：用您填写的内容覆盖保存。"));
            // KeepMine has saved and closed the editor by now; the other two answers leave it open
            // with the input still in it.
            QCOMPARE(d->isVisible(), editorOpen);
            if (answer == Reload) {
                QCOMPARE(d->addressEdit->text(), QStringLiteral("B的地址"));
                QCOMPARE(d->remarksEdit->text(), QStringLiteral("A的备注"));
                // The reload fills the editor and writes nothing: the file still has the old
                // remarks until the second click.
                QCOMPARE(fixture.column(kSpotRow), QStringLiteral("3|B的地址|城中湖")); // nothing saved yet
                QTest::mouseClick(d->saveButton, Qt::LeftButton);
                QVERIFY(!d->isVisible());
                QVERIFY(MessageBox::takeShown().isEmpty()); // as reloaded: saved at once
            } else if (answer == Closed) {
                // Closing the question is no reload: the editor keeps the address it opened with,
                // although the file has a newer one.
                QCOMPARE(d->addressEdit->text(), QStringLiteral("湖北省武汉市江夏区汤逊湖"));
                QCOMPARE(d->remarksEdit->text(), QStringLiteral("A的备注"));
            }
        }));
        QVERIFY(w.settle());
        // For KeepMine the address from opening time goes back over B的地址, although the user never
        // touched that field: the save writes what the editor shows.
        QCOMPARE(fixture.column(kSpotRow), storedAfter);
    }

    // The file stores a region as a key, but the message has to give names: key 3 becomes key 4
    // and the user reads 江夏区 and 黄陂区. Two fields change at once here, so the list in the message
    // and the reload are both checked with more than one entry.
    void aSpotChangedMeanwhileNamesTheRegionItMovedTo()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        MessageBox::queueChoice(Reload);
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [&](SpotEditor *d) {
            // The angle brackets show that text from the file is carried along as it is: the
            // message, the editor and the row saved at the end must hold the same characters.
            fixture.exec(QStringLiteral("UPDATE fish SET qyid = 4, bz = '<b>换了</b>' WHERE id = 1"));
            d->nameEdit->setText(QStringLiteral("汤逊湖南"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            const auto shown = MessageBox::takeShown();
            QCOMPARE(shown.size(), 1);
            // One line per changed field, region before remarks, each ended by a line break. The
            // name is missing from this stretch because only the user changed it.
            QVERIFY2(shown[0].text.contains(QStringLiteral("所属区域：打开时为“江夏区”，现在为“黄陂区”\n")
                                            + QStringLiteral("备注：打开时为“城中湖”，现在为“<b>换了</b>”\n")),
                     qPrintable(shown[0].text));
            QCOMPARE(d->regionBox->currentText(), QStringLiteral("黄陂区"));
            QCOMPARE(d->remarksEdit->text(), QStringLiteral("<b>换了</b>"));
            QCOMPARE(d->nameEdit->text(), QStringLiteral("汤逊湖南")); // the user's own edit stays
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        QVERIFY(w.settle());
        // The columns are joined without a separator: 4, then 汤逊湖南, then the remarks. Their region
        // and remarks and the user's name end up in one row.
        QCOMPARE(fixture.column(QStringLiteral("select qyid || reservoir || bz from fish where id = 1")),
                 QStringLiteral("4汤逊湖南<b>换了</b>"));
    }

    // storedAfter is the region's name and its parent's key. The name is the user's in both rows;
    // the parent is 5 when theirs was reloaded, and 2, the one the editor opened with, when the
    // user's version was kept.
    void aRegionChangedMeanwhileIsShownBeforeAnythingIsOverwritten_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("重新载入: their parent, my name") << int(Reload) << QStringLiteral("江夏|5");
        QTest::newRow("保留我的修改") << int(KeepMine) << QStringLiteral("江夏|2");
    }
    void aRegionChangedMeanwhileIsShownBeforeAnythingIsOverwritten()
    {
        QFETCH(int, answer);
        QFETCH(QString, storedAfter);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        MessageBox::queueChoice(answer);
        QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->modifyRegion(); }, [&](RegionEditor *d) {
            // Region 3 is 江夏区, whose parent was 武汉市 (key 2) when the editor opened.
            fixture.exec(QStringLiteral("UPDATE qy SET pid = 5 WHERE id = 3")); // moved under 荆州市
            d->nameEdit->setText(QStringLiteral("江夏"));
            QTest::mouseClick(d->okButton, Qt::LeftButton);
            const auto shown = MessageBox::takeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MessageBox::Choice);
            QVERIFY2(shown[0].text.startsWith(QStringLiteral("这个区域在您打开之后已被修改")), qPrintable(shown[0].text));
            QVERIFY2(shown[0].text.contains(QStringLiteral("\n所属区域：打开时为“武汉市”，现在为“荆州市”\n\n")),
                     qPrintable(shown[0].text));
            if (answer == Reload) {
                QCOMPARE(d->parentBox->currentText(), QStringLiteral("荆州市"));
                QCOMPARE(d->nameEdit->text(), QStringLiteral("江夏"));
                // Still the old name with the new parent, so the reload itself saved nothing. The
                // next click has to save without asking again.
                QCOMPARE(fixture.column(QStringLiteral("select qy || '|' || pid from qy where id = 3")),
                         QStringLiteral("江夏区|5"));
                QTest::mouseClick(d->okButton, Qt::LeftButton);
                QVERIFY(MessageBox::takeShown().isEmpty());
            }
        }));
        QVERIFY(w.settle());
        QCOMPARE(fixture.column(QStringLiteral("select qy || '|' || pid from qy where id = 3")), storedAfter);
    }

    // The code follows the command, 0x030001 for adding and 0x030002 for changing, while the
    // sentence after it follows the cause. Changing therefore gives the same code for a file in
    // use and for a full disk.
    void theEditorsSayWhyNothingWasSaved_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("adding while another program reads the file")
            << false << "in use" << QStringLiteral("错误代码: 0x030001\n钓场库正被其他程序使用，等候数秒后仍未释放，没有保存任何内容。");
        QTest::newRow("changing while another program reads the file")
            << true << "in use" << QStringLiteral("错误代码: 0x030002\n钓场库正被其他程序使用，等候数秒后仍未释放，没有保存任何内容。");
        QTest::newRow("changing on a full disk")
            << true << "disk full" << QStringLiteral("错误代码: 0x030002\n读写磁盘时出错，没有保存任何内容。");
    }
    // Makes a save fail, checks that the editor stays open and the file is untouched, then removes
    // the obstacle and saves the same input. The last step shows that a failed save leaves neither
    // the editor nor its connection stuck.
    void theEditorsSayWhyNothingWasSaved()
    {
        QFETCH(bool, modify);
        QFETCH(QString, situation);
        QFETCH(QString, expected);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        // A fingerprint of the table to compare after the failed save. group_concat skips NULLs,
        // so a spot whose name or remarks are NULL would not be part of it.
        const QString before = fixture.column(QStringLiteral("select group_concat(id || reservoir || bz) from fish"));
        Session reader(fixture);
        // QTest fails a test whose expected message does not arrive, so this also demands that the
        // failed save be logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("a spot failed")));
        QVERIFY(withDialog<SpotEditor>(
            [&] {
                if (modify)
                    w.commands()->modifySpot();
                else
                    w.commands()->addSpot();
            },
            [&](SpotEditor *d) {
                d->regionBox->setEditText(QStringLiteral("江夏区"));
                d->nameEdit->setText(QStringLiteral("新水"));
                d->addressEdit->setText(QStringLiteral("某地"));
                if (situation == QLatin1String("in use")) {
                    // The SELECT is needed: in SQLite a plain BEGIN takes no lock until something
                    // is read. The read lock then lasts as long as the transaction, so the save
                    // waits in vain until it gives up, and the rollback after the click frees the
                    // file.
                    reader.connection.executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM fish;"));
                    QTest::mouseClick(d->saveButton, Qt::LeftButton);
                    reader.connection.rollback();
                } else {
                    // The limit lives as long as this branch, so the second save below runs
                    // without it.
                    const FileSizeLimit full(1);
                    QTest::mouseClick(d->saveButton, Qt::LeftButton);
                }
                QVERIFY(d->isVisible());
                const auto shown = MessageBox::takeShown();
                QCOMPARE(shown.size(), 1);
                QCOMPARE(shown[0].kind, MessageBox::Plain);
                QCOMPARE(shown[0].caption, applicationTitle());
                QCOMPARE(shown[0].text, expected);
                QCOMPARE(fixture.column(QStringLiteral("select group_concat(id || reservoir || bz) from fish")),
                         before);
                // Once the other program is done, the same input saves.
                QTest::mouseClick(d->saveButton, Qt::LeftButton);
                QVERIFY(MessageBox::takeShown().isEmpty());
            }));
        QVERIFY(w.settle());
        // Exactly one: changing renames spot 1 and adding inserts a row, and the failed first
        // attempt must not have left another.
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from fish where reservoir = '新水'")),
                 QStringLiteral("1"));
    }

    // connectionUsedBefore says whether the window has already saved an edit to the old file when
    // the replacement comes; the change is tried both ways.
    void anotherFileUnderTheNameIsOpenedAndTheUserTold_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("connectionUsedBefore");
        QTest::newRow("a change, after an edit on the old file") << "modify" << true;
        QTest::newRow("a change, before any edit") << "modify" << false;
        QTest::newRow("a delete at once") << "delete at once" << true;
        QTest::newRow("a search") << "search" << true;
    }
    void anotherFileUnderTheNameIsOpenedAndTheUserTold()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, connectionUsedBefore);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        if (connectionUsedBefore) {
            QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
            // Saving without altering anything is enough to put the editing connection to work on
            // the old file.
            QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); },
                                           [](SpotEditor *d) { QTest::mouseClick(d->saveButton, Qt::LeftButton); }));
            QVERIFY(w.settle());
        }
        // Another program writes a new file and renames it over fidb.db.
        const QString fresh = QDir(fixture.folder()).filePath(QStringLiteral("fresh.db"));
        Fixture::writeFile(fresh, QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖南省', -1), (2, '长沙市', 1);"
                                             "INSERT INTO fish (id, qyid, reservoir, scale, address, yq) VALUES "
                                             "(1, 2, '新湖', '小', '长沙', '优'), (2, 2, '湘湖', '中', '长沙', '差');"));
        // std::rename is used because QFile::rename refuses a target that exists. On POSIX systems
        // a program that has the old file open goes on reading the old one, so the window has to
        // notice by itself that the name now leads elsewhere.
        QVERIFY(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(fixture.databasePath()).constData())
                == 0);

        QString told = QStringLiteral("钓场库文件“%1”已被其他程序替换或移走。程序已改用这个位置上现在的文件，并重新读取列表。")
                           .arg(QDir::toNativeSeparators(fixture.databasePath()));
        // Set up before the trigger, since a spy misses what was emitted earlier.
        QSignalSpy replaced(w.spots()->session(), &DirectorySession::replaced);
        if (trigger != QLatin1String("search")) {
            // The command stops: its row (key 2) came from the other file,
            // where key 2 is another spot. No editor opens, nothing is deleted.
            QVERIFY(selectSpot(w, QStringLiteral("斧头湖")));
            if (trigger == QLatin1String("modify")) {
                QTest::ignoreMessage(QtWarningMsg, "withDialog: the command opened no SpotEditor");
                // The expected outcome is false, as no editor may open. withDialog then warns,
                // which is why that message is announced first.
                QVERIFY(!withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *) {}));
            } else {
                w.commands()->deleteSpotAtOnce();
            }
            // Said only when a command was stopped. A search names no row from the old list, so it
            // can simply run on the new file.
            told += QStringLiteral("刚才的操作没有执行，请核对列表后再操作。");
        } else {
            w->searchEdit()->setText(QStringLiteral("湖"));
            QTest::mouseClick(w->searchButton(), Qt::LeftButton);
        }
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(shown[0].text, told);
        // Once, although both the spots and the region tree had to be read again.
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(gridRows(w), (QStringList{"新湖", "湘湖"}));
        QCOMPARE(childTexts(w.tree()->model(), {}), QStringList{"湖南省"});

        // Edits go to the new file.
        QVERIFY(selectSpot(w, QStringLiteral("湘湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
            // Key 2 now stands for 湘湖 in the list, in the editor and in the file, so the command
            // that was refused before goes through.
            QCOMPARE(d->nameEdit->text(), QStringLiteral("湘湖"));
            d->remarksEdit->setText(QStringLiteral("改在新文件"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QVERIFY(w.settle());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(fixture.column(QStringLiteral("select bz from fish where id = 2")), QStringLiteral("改在新文件"));
    }

    // Work that holds the file alone suspends the session: the lists being
    // read stop, the commands wait, and once resumed the lists are read.
    void aSuspendedSessionStopsTheListReadersUntilResumed()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        DirectorySession *session = w.spots()->session();
        const QStringList before = gridRows(w);
        // Two readings are started and not waited for, so that the suspension falls in the middle
        // of them.
        w.spots()->searchSpots(QStringLiteral("木兰"));
        w.regionCommands()->loadRegions();
        // Guards the test: had the search finished already, the checks after suspend would prove
        // nothing.
        QVERIFY(w.spots()->shownSpots()->isLoading());
        session->suspend();
        QVERIFY(!w.spots()->shownSpots()->isLoading());
        QVERIFY(!w.regionCommands()->list().isLoading());
        QVERIFY(!session->connection()->isConnected());
        QVERIFY(!w.spots()->isEnabled());
        QVERIFY(!w.commands()->addSpotAction()->isEnabled());
        QVERIFY(w.settle());
        // The stopped search has not touched the grid, which still shows the rows from before it.
        QCOMPARE(gridRows(w), before);

        session->resume();
        QVERIFY(w.spots()->isEnabled());
        QVERIFY(w.commands()->addSpotAction()->isEnabled());
        // resume itself starts the reading, with the search that was cut short: the grid ends up
        // with 木兰湖 and not with the first list.
        QVERIFY(w.spots()->shownSpots()->isLoading());
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), QStringList{QStringLiteral("木兰湖")});
        // Being stopped on purpose is not an error, so the user is told nothing.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // A Fixture without a script has no regions. The command must stop before the editor opens,
    // because a spot could not be given a region there.
    void addingASpotToADirectoryWithoutRegionsSaysWhatToDoFirst()
    {
        Fixture fixture;
        MainWindowHarness w;
        QTest::ignoreMessage(QtWarningMsg, "withDialog: the command opened no SpotEditor");
        QVERIFY(!withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *) {}));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(shown[0].text, QStringLiteral("还没有任何区域，钓场要放在区域之下。请先在左侧区域列表中单击右键，"
                                               "选择“添加区域”，再添加钓场。"));
    }
};

TENKARO_TEST_MAIN(TestSharedWindow)
#include "tst_sharedwindow.moc"
