// The recycle bin in the window: its dialog lists what was deleted, restores
// it (asking for a region when its own is gone) as a step that can be
// undone, and removes for good only after asking; at start, what has stayed
// too long is removed and said once.

#include "core/directory/directorystore.h"
#include "core/directory/recyclebin.h"
#include "gui/dialogs/binentriesmodel.h"
#include "gui/dialogs/recyclebindialog.h"
#include "gui/dialogs/regionchoicedialog.h"
#include "gui/main/recyclebincommands.h"
#include "gui/main/undohistory.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/importfiles.h"
#include "support/testmain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// A key of its own, so that no note on the built-in key takes the status line.
const QString kOwnKey = QStringLiteral("eigener Schlüssel");

// Spots put in the bin `daysAgo` days ago, before the window opens.
void deleteEarlier(const Fixture &fixture, const QStringList &spotIds, int daysAgo, const QString &key = kTestKey)
{
    // Works on a connection of its own, before there is a window. The key must be the one the
    // fixture's database was made with.
    Connection connection(directoryConnectionSettings(fixture.databasePath(), key));
    DirectoryStore store(&connection);
    QList<BinItem> items;
    for (const QString &id : spotIds)
        items.append(BinItem::ofSpot(id));
    // Counts back from the real time, not from a fixed date, because the window measures age by
    // the clock when it starts.
    RecycleBin(store).moveIn(items, false, QDateTime::currentDateTimeUtc().addDays(-daysAgo));
}

// One text for each entry, as "name|kind|place", read from the model in the order it lists them.
QStringList listed(const RecycleBinDialog *bin)
{
    QStringList rows;
    for (int r = 0; r < bin->entries->rowCount(); ++r)
        rows.append(bin->entries->index(r, BinEntriesModel::Name).data().toString() + QLatin1Char('|')
                    + bin->entries->index(r, BinEntriesModel::Kind).data().toString() + QLatin1Char('|')
                    + bin->entries->index(r, BinEntriesModel::Place).data().toString());
    return rows;
}

[[nodiscard]] bool settled(const MainWindowHarness &w, const RecycleBinDialog *bin)
{
    // The dialog shows this text while it reads. Once it has gone, the window's own work is waited
    // for, and since that may set off another reading, the text is checked once more.
    return QTest::qWaitFor([&] { return bin->statusLabel->text() != QStringLiteral("正在读取……"); }, 20000)
        && w.settle() && bin->statusLabel->text() != QStringLiteral("正在读取……");
}

// Replaces the selection with the whole row. The row is the model's, so it matches the position in
// listed().
void selectRow(RecycleBinDialog *bin, int row)
{
    bin->entriesView->selectionModel()->select(bin->entries->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

class TestRecycleBinDialog : public TenkaroTest {
    Q_OBJECT
private slots:
    void aSpotWhoseRegionIsGoneIsRestoredWhereTheUserSays()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
        // The deletion has to be finished before the region is removed, or the spot would not go
        // into the bin with region 4 as its place.
        QVERIFY(w.settle());
        // Another program removes the region it was in.
        fixture.exec("DELETE FROM qy WHERE id = 4");

        // A failed check inside a lambda leaves only that lambda, and the question might not come
        // at all. Checked at the end, this shows that the region was really asked for.
        bool asked = false;
        QVERIFY(withDialog<RecycleBinDialog>([&] { w.spots()->recycleBin()->openBin(); }, [&](RecycleBinDialog *bin) {
            QVERIFY(settled(w, bin));
            QCOMPARE(listed(bin), QStringList{"木兰湖|钓场|湖北省/武汉市/黄陂区"});
            QCOMPARE(bin->statusLabel->text(), QStringLiteral("共 1 项。"));
            selectRow(bin, 0);
            // The question opens while the restore is under way, so it is answered in a dialog
            // nested in the bin's. The first function sets off the restore and waits for it; the
            // second acts on the question.
            QVERIFY(withDialog<RegionChoiceDialog>(
                [&] {
                    QTest::mouseClick(bin->restoreButton, Qt::LeftButton);
                    QVERIFY(settled(w, bin));
                },
                [&](RegionChoiceDialog *choice) {
                    asked = true;
                    QCOMPARE(choice->questionLabel->text(),
                             QStringLiteral("1 处钓场原来所在的区域已不存在。请选择要把它们恢复到哪个区域："));
                    // A name no region has is refused there and then.
                    choice->regionBox->setEditText(QStringLiteral("黄陂区"));
                    // 黄陂区 is the region just deleted. The refusal is a message, and the question
                    // stays open for another answer.
                    QTest::mouseClick(choice->okButton, Qt::LeftButton);
                    QCOMPARE(MessageBox::takeShown().value(0).text, SpotRules::kUnknownRegion);
                    choice->regionBox->setEditText(QStringLiteral("江夏区"));
                    QTest::mouseClick(choice->okButton, Qt::LeftButton);
                }));
            // The bin reads its list anew after the restore.
            QVERIFY(settled(w, bin));
            QVERIFY(listed(bin).isEmpty());
            QCOMPARE(bin->statusLabel->text(), QStringLiteral("回收站是空的。"));
        }));
        QVERIFY(asked);
        QVERIFY(w.settle());
        // Key and region joined: spot 3, now in region 3.
        QCOMPARE(fixture.column("select id || qyid from fish where reservoir = '木兰湖'"), QStringLiteral("33"));
        // The restore is a step: undone, the spot goes back into the bin.
        QCOMPARE(w.spots()->undoHistory()->undoAction()->toolTip(), QStringLiteral("撤销：恢复钓场“木兰湖”"));
        w.spots()->undoHistory()->undo();
        QVERIFY(w.settle());
        // The entry made by the undo keeps region 3, where the spot was restored to, and not the
        // region 4 it first came from.
        QCOMPARE(fixture.column("select reservoir || qyid from fish_bin"), QStringLiteral("木兰湖3"));
    }

    void removingForGoodAsksFirst_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("left");
        // Cancelling must leave both entries, so this row asks the same question as the next and
        // differs only in what is left.
        QTest::newRow("one, cancelled") << false << false << "确定彻底删除“汤逊湖”吗？彻底删除后不能恢复。"
                                       << "汤逊湖,斧头湖";
        QTest::newRow("one") << false << true << "确定彻底删除“汤逊湖”吗？彻底删除后不能恢复。" << "斧头湖";
        QTest::newRow("all") << true << true << "确定清空回收站吗？其中的 2 项将被彻底删除，不能恢复。"
                             << "";
    }
    void removingForGoodAsksFirst()
    {
        QFETCH(bool, all);
        QFETCH(bool, confirmed);
        QFETCH(QString, question);
        QFETCH(QString, left);
        Fixture fixture(Fixture::smallDirectory());
        // Deleted on different days, so that the order in the dialog is certain: 斧头湖 in row 0 as
        // the newer, 汤逊湖 in row 1.
        deleteEarlier(fixture, {"1"}, 2);
        deleteEarlier(fixture, {"2"}, 1);
        MainWindowHarness w;
        QVERIFY(withDialog<RecycleBinDialog>([&] { w.spots()->recycleBin()->openBin(); }, [&](RecycleBinDialog *bin) {
            QVERIFY(settled(w, bin));
            QCOMPARE(listed(bin), (QStringList{"斧头湖|钓场|湖北省/武汉市/江夏区", "汤逊湖|钓场|湖北省/武汉市/江夏区"}));
            // Queued before the click, because the question comes up during it and needs its
            // answer there.
            MessageBox::queueAnswer(confirmed ? MessageBox::Ok : MessageBox::Cancel);
            if (all) {
                QTest::mouseClick(bin->emptyButton, Qt::LeftButton);
            } else {
                selectRow(bin, 1);
                QTest::mouseClick(bin->removeButton, Qt::LeftButton);
            }
            QVERIFY(settled(w, bin));
            QCOMPARE(MessageBox::takeShown().value(0).text, question);
        }));
        QCOMPARE(fixture.column("select group_concat(reservoir) from fish_bin"), left);
        // Five spots less the two in the bin. Neither cancelling nor removing for good changes the
        // directory.
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("3"));
        // Nothing removed for good can be undone.
        QVERIFY(!w.spots()->undoHistory()->undoAction()->isEnabled());
    }

    void whatStayedTooLongIsRemovedAtStart_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("status");
        // The entries are 90, 40, 40 and 3 days old, so a limit of 30 removes three and leaves 洪湖.
        QTest::newRow("by default, 30 days") << "" << "洪湖" << "回收站中有 3 项删除已超过 30 天，已被彻底清除。";
        // Only the entry of 90 days is beyond 60.
        QTest::newRow("set to 60") << "recyclebindays=60" << "汤逊湖,斧头湖,洪湖"
                                   << "回收站中有 1 项删除已超过 60 天，已被彻底清除。";
        // 0 turns the removal off and does not mean "older than 0 days", which would empty the
        // bin. With nothing removed, the usual status stays.
        QTest::newRow("0: kept") << "recyclebindays=0" << "木兰湖,汤逊湖,斧头湖,洪湖" << "准备就绪。";
        // A setting that cannot be read counts as the default of 30 days.
        QTest::newRow("not a number") << "recyclebindays=abc" << "洪湖" << "回收站中有 3 项删除已超过 30 天，已被彻底清除。";
    }
    void whatStayedTooLongIsRemovedAtStart()
    {
        QFETCH(QString, setting);
        QFETCH(QString, left);
        QFETCH(QString, status);
        Fixture fixture(Fixture::smallDirectory(), true, kOwnKey);
        // The settings lie beside the database. They and the old entries must be in place before
        // the window is made, as the removal happens once, at its start.
        writeFile(QDir(fixture.folder()).filePath("config.ini"), ("[setting]\n" + setting + "\n").toUtf8());
        deleteEarlier(fixture, {"3"}, 90, kOwnKey);
        deleteEarlier(fixture, {"1", "2"}, 40, kOwnKey);
        deleteEarlier(fixture, {"4"}, 3, kOwnKey);
        MainWindowHarness w(kOwnKey);
        QVERIFY(w.settle());
        QCOMPARE(fixture.column("select group_concat(reservoir) from fish_bin"), left);
        QCOMPARE(w->statusText(), status);
        // Spots 1 to 4 were deleted, so only 孤湖 is listed, whatever the limit: clearing the bin
        // brings nothing back.
        QCOMPARE(gridRows(w), QStringList{"孤湖"});
    }
};

TENKARO_TEST_MAIN(TestRecycleBinDialog)
#include "tst_recyclebindialog.moc"
