// What a directory file from a stranger, a settings file or a user can put in
// front of the program: markup, region trees of any shape, huge values,
// duplicate names, rows that vanish.

#include "core/settings/deployment.h"
#include "core/text/webaddresses.h"
#include "gui/commandguard.h"
#include "gui/dialogs/regioneditor.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/gridfindbar.h"
#include "gui/main/regiontreemodel.h"
#include "gui/showntext.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <sys/resource.h>

namespace {

// visualRect() answers in viewport coordinates, so clicks at this point go to the grid's viewport
// and not to the grid itself.
QPoint cellCentre(const MainWindowHarness &w, int row, int column)
{
    return w.grid()->visualRect(w.grid()->model()->index(row, column)).center();
}

// Makes an SQL string literal by doubling single quotes: a'b becomes 'a''b'. The double quotes
// inside the markup payloads need no change. The text is copied first because replace() works in
// place.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A chain of regions, each the parent of the next, inserted first to last
// or last to first.
QString regionChain(int levels, bool deepestFirst)
{
    // With 3 levels the rows are (1, r1, 0), (2, r2, 1) and (3, r3, 2). Parent 0 matches no
    // region, which is why r1 shows at the top. The sort order changes only the order of
    // insertion, not the keys or parents.
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
                          " INSERT INTO qy (id, qy, pid) SELECT x, 'r' || x, x - 1 FROM c ORDER BY x %2;")
        .arg(levels)
        .arg(deepestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

// Two regions are called 新区: key 10 under 武汉市 and key 11 under 荆州市, and the one spot belongs to
// the second. The tests below count on six regions and one spot, and on 江夏区 (key 3) having neither
// children nor spots, so a change here has to be carried into their expected counts.
const QString kDuplicateRegions = QStringLiteral(
    "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1), (3, '江夏区', 2), (5, '荆州市', 1),"
    " (10, '新区', 2), (11, '新区', 5);"
    "INSERT INTO fish (id, qyid, reservoir, scale, manage, address, yq, jm) VALUES"
    " (1, 11, '长湖', '大', '荆州市渔政', '荆州市长湖', '优', 'CH');");

} // namespace

class TestHostile : public TenkaroTest {
    Q_OBJECT
private slots:
    // Each payload serves as region name, spot name and remarks at once, so one row of this table
    // tries the grid, the tree, the status line, the tips, the message box and the find bar.
    void markupIsShownAsPlainText_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::newRow("an endless picture") << "<img src=\"/dev/zero\">";
        QTest::newRow("a fake headline") << "<h1 style=\"color:red\">系统通知</h1>";
        QTest::newRow("a local file") << "<img src=\"/usr/share/icons/hicolor/scalable/apps/x.svg\" width=300>";
        QTest::newRow("entities") << "<b>&amp;&lt;</b>";
    }
    void markupIsShownAsPlainText()
    {
        QFETCH(QString, payload);
        Fixture fixture(QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, %1, -1);"
                                       "INSERT INTO fish (qyid, reservoir, bz) VALUES (1, %1, %1);")
                            .arg(quoted(payload)));
        MainWindowHarness w;
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, cellCentre(w, 0, 0));
        auto *status = w->statusBar()->findChild<QLabel *>(QStringLiteral("statusText"));
        // A QLabel left at its default format guesses from the content and would take these
        // payloads for rich text, so the format has to be set to plain.
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QCOMPARE(w->statusText(), payload + QLatin1Char(' ') + payload);
        status->grab(); // laid out and drawn as text: nothing is loaded
        const QModelIndex cell = w.grid()->model()->index(0, 0);
        QCOMPARE(cell.data().toString(), payload);
        const QString tip = cell.data(Qt::ToolTipRole).toString();
        QVERIFY2(!tip.contains(QStringLiteral("<img")) && !tip.contains(QStringLiteral("<h1")), qPrintable(tip));
        // A tool tip that looks like markup is rendered as rich text. The payload may therefore
        // appear in the tip only in its escaped form, while the cell's own data above stays raw.
        QVERIFY(tip.contains(payload.toHtmlEscaped()));

        QVERIFY(focusRegion(w, payload));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录%1 1 处垂钓水域。 ").arg(payload));
        QVERIFY(!w.tree()->currentIndex().data(Qt::ToolTipRole).toString().contains(QStringLiteral("<img")));

        // The answer is queued before the command because the box is put up inside the call.
        // Cancel is enough here, as only the wording of the question matters.
        MessageBox::queueAnswer(MessageBox::Cancel);
        w.commands()->deleteSpot();
        // value(0) gives an empty entry when no box was shown, so that case fails on the
        // comparison and does not index past the end.
        QCOMPARE(MessageBox::takeShown().value(0).text,
                 QStringLiteral("删除后可在回收站中恢复。\r\n\r\n确定删除“%1”吗？").arg(payload));

        // The first text is the spot's own name and the second, with an x appended, matches
        // nothing, so the search must end in the not-found message with the payload quoted as it
        // was typed.
        w.spots()->findBar()->edit()->setText(payload);
        w.spots()->findBar()->edit()->setText(payload + QStringLiteral("x"));
        w.spots()->findBar()->find(true);
        QVERIFY(w.settle());
        QCOMPARE(w.spots()->findBar()->message(), QStringLiteral("未找到“%1x”").arg(payload));
    }

    void regionTreesOfAnyDepthShowEveryNode_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("deepestFirst");
        QTest::newRow("30,000 levels") << 30000 << false;
        // Inserted deepest first, a region's row is written before its parent's. The tree must
        // come out the same as when parents are written first.
        QTest::newRow("30,000 levels, deepest row first") << 30000 << true;
        QTest::newRow("100,000 levels") << 100000 << false;
    }
    void regionTreesOfAnyDepthShowEveryNode()
    {
        QFETCH(int, levels);
        QFETCH(bool, deepestFirst);
        Fixture fixture(regionChain(levels, deepestFirst));
        MainWindowHarness w;
        RegionTree *tree = w.tree();
        const QAbstractItemModel *model = tree->model();
        QCOMPARE(model->rowCount(), 1);
        // Every level is there, one node under the other.
        QModelIndex node = model->index(0, 0);
        int depth = 0;
        QModelIndex lastOpen;
        // The walk is a loop because a recursive one would need a stack frame per level. It stops
        // at the first node without exactly one child, so a lost level or a fork shows up as a
        // wrong depth: 30,000 levels must give 29,999 steps and end on r30000.
        while (model->rowCount(node) == 1) {
            if (tree->isExpanded(node))
                lastOpen = node;
            node = model->index(0, 0, node);
            ++depth;
        }
        QCOMPARE(depth, levels - 1);
        QCOMPARE(node.data().toString(), QStringLiteral("r%1").arg(levels));
        // The tree opens just its upper levels by itself. The deepest node found expanded must sit
        // at level kOpenLevels - 1, however long the chain is.
        QCOMPARE(w.spots()->regionTree()->regionModel()->level(lastOpen), RegionTree::kOpenLevels - 1);
        // Deeper levels open on demand, one at a time.
        const QModelIndex firstClosed = model->index(0, 0, lastOpen);
        tree->expand(firstClosed);
        QVERIFY(tree->isExpanded(firstClosed));
        tree->scrollTo(model->index(0, 0, firstClosed));
        tree->grab();
        // "*" down there opens nothing more of the chain.
        tree->setCurrentIndex(firstClosed);
        // In a plain QTreeView this key expands the current item and everything below it, which
        // here would mean tens of thousands of nodes. The current node is already open, so its
        // child staying closed shows that the key did not run down the chain.
        QTest::keyClick(tree, Qt::Key_Asterisk);
        QVERIFY(!tree->isExpanded(model->index(0, 0, firstClosed)));

        // A node is still a node: clicking lists its spots.
        tree->setCurrentIndex(model->index(0, 0, model->index(0, 0)));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        // The chosen node is r2, the single child of the root. The fixture holds no spots at all,
        // so the count is 0, but the region's name must still be right.
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录r2 0 处垂钓水域。 "));
        // The refresh keeps the focus without opening the whole chain.
        tree->setCurrentIndex(node);
        w.regionCommands()->refreshRegions();
        QVERIFY(w.settle());
        // A model index must not be relied on after the model has changed, so the focus is checked
        // by the name of the tree's current index and not against the one stored in node.
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("r%1").arg(levels));
        tree->grab();
    }

    void longValuesAreShownShortAndSavedWhole()
    {
        // The address has 40,001 characters and ends in one that occurs nowhere else in it, so a
        // cut at any length shows in the comparison.
        const QString address = QString(40000, u'路') + QStringLiteral("尾");
        // The emoji takes two UTF-16 units, at positions 99,999 and 100,000 counted from 0, so a
        // cut after 100,000 units would leave half a character behind.
        const QString remarks = QString(99999, u'x') + QStringLiteral("🎣");
        Fixture fixture(QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1);"
                                       "INSERT INTO fish (id, qyid, reservoir, scale, yq, address, bz)"
                                       " VALUES (1, 2, '东湖', '大', '优', '%1', '%2');")
                            .arg(address, remarks));
        MainWindowHarness w;
        const QString shown = w.grid()->model()->index(0, 3).data().toString();
        // The grid shows the first kLimit units plus one ellipsis character, hence the one extra.
        QCOMPARE(shown.size(), ShownText::kLimit + 1);
        QCOMPARE(shown, address.left(ShownText::kLimit) + QChar(0x2026));
        QVERIFY(selectSpot(w, QStringLiteral("东湖")));
        w.commands()->copySpotAddress();
        // The copy must come from the stored value; taking the cell's text would put the shortened
        // address on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), address);

        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [&](SpotEditor *d) {
            // A QLineEdit accepts 32,767 characters unless told otherwise, fewer than this address
            // has, and saving would then write the cut text back over the whole one.
            QCOMPARE(d->addressEdit->text(), address);
            QCOMPARE(d->remarksEdit->text(), remarks);
            // Just the name is edited. The address and remarks read back below went through the
            // editor untouched and must still be stored in full.
            d->nameEdit->setText(QStringLiteral("东湖风景区"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QVERIFY(w.settle());
        QCOMPARE(fixture.column("select reservoir from fish"), QStringLiteral("东湖风景区"));
        QCOMPARE(fixture.column("select address from fish"), address);
        QCOMPARE(fixture.column("select bz from fish"), remarks);
    }

    void modifyingKeepsTheSpotsRegionAmongNamesakes()
    {
        Fixture fixture(kDuplicateRegions);
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("长湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
            // The bare name 新区 would fit two regions, so the box adds the parent's name to tell
            // them apart.
            QCOMPARE(d->regionBox->currentText(), QStringLiteral("新区（荆州市）"));
            d->phoneEdit->setText(QStringLiteral("0716-1"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        // Changing the phone must leave the spot at key 11. Looking the region up again by its
        // bare name could move the spot to key 10, the other 新区.
        QCOMPARE(fixture.column("select qyid || '|' || phone from fish"), QStringLiteral("11|0716-1"));
    }

    // In each row, focused is the region selected in the tree, modify chooses between changing it
    // and adding a new one, and parent and name are what gets typed. An empty notice means that
    // the editor must accept the input without a message.
    void regionEditorRefusesDuplicatesAndLoops_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice");
        const QString taken = QStringLiteral("所属区域下已有名为“%1”的区域，请换一个名称。");
        const QString loop = QStringLiteral("不能把区域放到它自己或它的下级区域之下，请重新选择所属区域。");
        QTest::newRow("adding a sibling's name") << "武汉市" << false << "武汉市" << "江夏区" << taken.arg("江夏区");
        // 江夏区 exists under 武汉市 only, so the name is still free under 荆州市. Names have to be unique
        // among siblings, not across the tree.
        QTest::newRow("adding that name elsewhere") << "荆州市" << false << "荆州市" << "江夏区" << QString();
        QTest::newRow("renaming onto a sibling") << "荆州市" << true << "湖北省" << "武汉市" << taken.arg("武汉市");
        // The region being renamed must not count as its own duplicate, or saving it unchanged
        // would be refused.
        QTest::newRow("keeping its own name") << "荆州市" << true << "湖北省" << "荆州市" << QString();
        QTest::newRow("under itself") << "武汉市" << true << "武汉市" << "武汉市" << loop;
        // 江夏区 lies under 武汉市, so this parent would cut both off from the root in a ring of two.
        QTest::newRow("under its own child") << "武汉市" << true << "江夏区" << "武汉市" << loop;
    }
    void regionEditorRefusesDuplicatesAndLoops()
    {
        QFETCH(QString, focused);
        QFETCH(bool, modify);
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, notice);
        Fixture fixture(kDuplicateRegions);
        // A snapshot of keys, names and parents, compared again after a refusal to show that
        // nothing was written.
        const QString before = fixture.column("select id || qy || pid from qy");
        MainWindowHarness w;
        QVERIFY(focusRegion(w, focused));
        const auto command = [&] {
            if (modify)
                w.regionCommands()->modifyRegion();
            else
                w.regionCommands()->addRegion();
        };
        QVERIFY(withDialog<RegionEditor>(command, [&](RegionEditor *d) {
            d->parentBox->setEditText(parent);
            d->nameEdit->setText(name);
            QTest::mouseClick(d->okButton, Qt::LeftButton);
            // This holds for accepted input as well as refused: the editor stays open and keeps
            // the typed name in both cases.
            QVERIFY(d->isVisible());
            QCOMPARE(d->nameEdit->text(), name);
        }));
        const auto shown = MessageBox::takeShown();
        // An accepted change alters the table, so the comparison with the snapshot applies to
        // refused rows alone.
        if (notice.isEmpty()) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(shown[0].text, notice);
        QCOMPARE(fixture.column("select id || qy || pid from qy"), before);
    }

    // Every path that changes or deletes a row says so when someone else
    // deleted it meanwhile, and leaves the rest as it was.
    void rowsThatVanishedAreReported_data()
    {
        // The path text selects the branch below, and the words "spot", "region" and "once" in it
        // also select the expected row counts. A reworded path has to be followed there.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("notice");
        const QString spotGone = QStringLiteral("该钓场已不存在，可能已被他人删除。");
        const QString regionGone = QStringLiteral("该区域已不存在，可能已被他人删除。");
        QTest::newRow("modifying a spot") << "modify spot" << QStringLiteral("该钓场已不存在，可能已被他人删除，修改未能保存。");
        QTest::newRow("deleting a spot") << "delete spot" << spotGone;
        QTest::newRow("deleting a spot at once (Ctrl+Delete)") << "delete at once" << spotGone;
        QTest::newRow("modifying a region") << "modify region" << QStringLiteral("该区域已不存在，可能已被他人删除，修改未能保存。");
        QTest::newRow("deleting a region") << "delete region" << regionGone;
    }
    void rowsThatVanishedAreReported()
    {
        QFETCH(QString, path);
        QFETCH(QString, notice);
        Fixture fixture(kDuplicateRegions);
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("长湖")));
        const QString spotGone = QStringLiteral("DELETE FROM fish");
        if (path == "modify spot") {
            QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [&](SpotEditor *d) {
                // The row disappears while the editor is open, so the loss can be noticed only
                // when saving.
                fixture.exec(spotGone);
                d->nameEdit->setText(QStringLiteral("长湖湿地"));
                QTest::mouseClick(d->saveButton, Qt::LeftButton);
                QVERIFY(d->isVisible()); // what was typed is still there
                QCOMPARE(d->nameEdit->text(), QStringLiteral("长湖湿地"));
            }));
        } else if (path == "delete spot") {
            // The grid has not been refreshed since, so the vanished spot is still selected and
            // the command still has something to act on.
            fixture.exec(spotGone);
            MessageBox::queueAnswer(MessageBox::Ok);
            w.commands()->deleteSpot();
        } else if (path == "delete at once") {
            fixture.exec(spotGone);
            w.grid()->setFocus();
            // No answer is queued for this path, unlike the ordinary deletion, because the key
            // deletes without asking first.
            QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
        } else if (path == "modify region") {
            QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
            QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->modifyRegion(); }, [&](RegionEditor *d) {
                fixture.exec(QStringLiteral("DELETE FROM qy WHERE id = 3"));
                d->nameEdit->setText(QStringLiteral("江夏"));
                QTest::mouseClick(d->okButton, Qt::LeftButton);
            }));
        } else {
            QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
            fixture.exec(QStringLiteral("DELETE FROM qy WHERE id = 3"));
            MessageBox::queueAnswer(MessageBox::Ok);
            w.regionCommands()->deleteRegion();
        }
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QVERIFY(!shown.isEmpty());
        // The deleting paths may show their question before the notice, so the last box is the one
        // to look at.
        QCOMPARE(shown.last().kind, MessageBox::Information);
        QCOMPARE(shown.last().text, notice);
        // The name typed into the region editor must not be stored: a failed change may not turn
        // into a new row.
        QCOMPARE(fixture.column("select count(*) from qy where qy = '江夏'"), QStringLiteral("0"));
        // The region paths delete key 3 behind the program's back and leave 5 of the 6 regions;
        // the spot paths leave all 6.
        QCOMPARE(fixture.column("select count(*) from qy"), QString::number(path.contains("region") ? 5 : 6));
        if (path.contains("spot") || path.contains("once")) {
            QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("0"));
            if (path != "modify spot") // the list shows what is there now
                QCOMPARE(w.grid()->model()->rowCount(), 0);
        } else {
            QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("1"));
            // After a failed deletion the tree must have dropped the region. After a failed change
            // this is not demanded.
            QVERIFY(!w.spots()->regionTree()->regionModel()->indexForRegionId(QStringLiteral("3")).isValid()
                    || path == "modify region");
        }
    }

    void theMapPlaceStaysOnePathSegment()
    {
        // The place text holds a question mark, a hash sign, slashes and two climbing steps. If
        // they were not percent-encoded, QUrl would read q=1 as a query and the rest as a
        // fragment, or leave the prefix's path.
        const QUrl url(WebAddresses::mapAddress(QStringLiteral("洪湖?q=1#top/../../evil")));
        const QUrl prefix(QString::fromLatin1(Deployment::kMapPlacePrefix));
        QCOMPARE(url.host(), prefix.host());
        QVERIFY(url.path(QUrl::FullyEncoded).startsWith(prefix.path()));
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        // The place carries three slashes of its own, yet the full path may have just two more
        // than the prefix, so they cannot all have gone through as separators.
        QCOMPARE(url.path(QUrl::FullyEncoded).count(u'/'), prefix.path().count(u'/') + 2);
    }

    void anEmptyKeyWritesAKeyedFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("fidb.db"));
        QProcess makedb;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIDB_KEY"), QString());
        makedb.setProcessEnvironment(environment);
        makedb.start(QStringLiteral(TENKARO_MAKEDB), {target, QStringLiteral(TENKARO_DATA_DIR "/schema.sql")});
        // waitForFinished() is also false when the program could not be started, so the exit code
        // is read only for a run that took place.
        QVERIFY(makedb.waitForFinished(60000));
        QCOMPARE(makedb.exitCode(), 0);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An unencrypted SQLite file begins with this text in its 16-byte header, so its absence
        // shows that the first page was written encrypted.
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
        Connection keyed(directoryConnectionSettings(target, kTestKey));
        keyed.open(); // the default key opens it
        QVERIFY(keyed.isConnected());
    }
};

// Rendering markup as rich text could eat memory without end; a bounded
// address space turns that into a failure instead of a frozen machine. (The
// sanitizer build reserves far more address space and goes without.)
static void boundMemory()
{
#if !defined(__SANITIZE_ADDRESS__)
    // 3 << 30 is 3,221,225,472 bytes. The same value serves as soft and hard limit, so an ordinary
    // process cannot raise it again, and child processes inherit it. The cast to rlim_t comes
    // before the shift because the result does not fit a 32-bit int.
    const rlimit limit{rlim_t(3) << 30, rlim_t(3) << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

TENKARO_TEST_MAIN_WITH_SETUP(TestHostile, boundMemory())
#include "tst_hostile.moc"
