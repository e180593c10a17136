// 附近的钓场…: the spots near the current spot, a point clicked on the map
// or typed coordinates, nearest first with their distance; a double-click
// makes the spot the grid's current row, listing its region when the list
// on show does not hold it.

#include "core/geo/geodistance.h"
#include "gui/map/nearbyspotsdialog.h"
#include "gui/map/spotmappage.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Positions for spots 1 to 4, with 汤逊湖 (1) as the centre. From there 斧头湖 (2) is roughly 35 km
// away, 木兰湖 (3) 67 km and spot 4 about 117 km. A 20 km circle therefore holds one spot and a 100
// km circle three, with spot 4 left out.
const QString kPositions = QStringLiteral(
    "CREATE TABLE fish_position (fish_id INTEGER PRIMARY KEY, longitude REAL NOT NULL, latitude REAL NOT NULL);"
    "INSERT INTO fish_position VALUES (1, 114.4, 30.4), (2, 114.3, 30.1), (3, 114.35, 31.0), (4, 113.4, 29.8);");

// Reads one column of the top-level rows from top to bottom, so comparing the result also checks
// the order by distance.
QStringList column(const QTreeWidget *tree, int c)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(c);
    return texts;
}

// The distance from spot 1, whose coordinates are repeated here and must stay the same as in
// kPositions. Both results of fromDegrees are dereferenced without a check, so pass only degrees
// within range.
double metres(double lng, double lat)
{
    return GeoDistance::metres(*GeoPosition::fromDegrees(114.4, 30.4), *GeoPosition::fromDegrees(lng, lat));
}
} // namespace

class TestNearbySpots : public TenkaroTest {
    Q_OBJECT
private slots:
    // Around the current spot, found at once; a wider distance finds more.
    void aroundTheCurrentSpot()
    {
        Fixture fixture(Fixture::smallDirectory() + kPositions);
        MainWindowHarness w;
        QAction *nearby = w->spotMapPage()->nearbySpotsAction();
        QCOMPARE(nearby->text(), QStringLiteral("附近的钓场…"));
        QVERIFY(w.commands()->menu()->actions().contains(nearby));
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        QVERIFY(withDialog<NearbySpotsDialog>([&] { nearby->trigger(); }, [&](NearbySpotsDialog *d) {
            QCOMPARE(d->longitudeEdit()->text(), QStringLiteral("114.4"));
            QCOMPARE(d->latitudeEdit()->text(), QStringLiteral("30.4"));
            QCOMPARE(d->radiusBox()->currentText(), QStringLiteral("20 公里以内"));
            // Nothing has been clicked yet: opening the dialog on a spot with a position starts
            // the first search by itself.
            QTRY_VERIFY(!d->isSearching());
            QCOMPARE(column(d->results(), 0), QStringList{QStringLiteral("汤逊湖")});
            QCOMPARE(d->summary()->text(), QStringLiteral("20 公里以内有 1 处钓场，由近到远；双击一行在表格中选中它。"));

            d->radiusBox()->setCurrentIndex(d->radiusBox()->findData(100000.0));
            QTest::mouseClick(d->findButton(), Qt::LeftButton);
            // Waits for more than one row as well as for the end of the search, because the single
            // row of the first search may still be there right after the click.
            QTRY_VERIFY(!d->isSearching() && d->results()->topLevelItemCount() > 1);
            QCOMPARE(column(d->results(), 0),
                     (QStringList{QStringLiteral("汤逊湖"), QStringLiteral("斧头湖"), QStringLiteral("木兰湖")}));
            QCOMPARE(column(d->results(), 1).at(1), QStringLiteral("湖北省武汉市江夏区斧头湖"));
            QCOMPARE(column(d->results(), 2),
                     (QStringList{GeoDistance::text(0), GeoDistance::text(metres(114.3, 30.1)),
                                  GeoDistance::text(metres(114.35, 31.0))}));
            QCOMPARE(d->results()->headerItem()->text(2), QStringLiteral("距离"));
        }));
    }

    // Typed or pasted coordinates are checked as the editor checks them;
    // a double-click on a spot the list does not hold lists its region.
    void typedCoordinatesAndASpotElsewhere()
    {
        Fixture fixture(Fixture::smallDirectory() + kPositions);
        MainWindowHarness w;
        // Lists only the region of 洪湖, so 斧头湖 is not in the grid when it is picked in the dialog.
        // Otherwise the grid could select it without listing another region.
        QVERIFY(focusRegion(w, QStringLiteral("荆州市")));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        QVERIFY(withDialog<NearbySpotsDialog>([&] { w->spotMapPage()->nearbySpotsAction()->trigger(); }, [&](NearbySpotsDialog *d) {
            QTRY_VERIFY(!d->isSearching());
            // A latitude of 95 is refused before any search starts, so the reason can be read
            // right after the click, without waiting.
            d->latitudeEdit()->setText(QStringLiteral("95"));
            QTest::mouseClick(d->findButton(), Qt::LeftButton);
            QCOMPARE(d->summary()->text(), QStringLiteral("纬度应在 -90 到 90 之间。"));
            QVERIFY(!d->isSearching());
            // A pasted pair fills both fields.
            d->latitudeEdit()->selectAll();
            // The field still holds "95". insert() replaces the selected text, so without
            // selectAll() the pair would be joined to it. The pair is latitude first: 30.1 stays
            // in this field and 114.3 goes to the longitude.
            d->latitudeEdit()->setFocus();
            d->latitudeEdit()->insert(QStringLiteral("30.1, 114.3"));
            QCOMPARE(d->longitudeEdit()->text(), QStringLiteral("114.3"));
            QCOMPARE(d->latitudeEdit()->text(), QStringLiteral("30.1"));
            // The typed point is exactly where 斧头湖 lies, so even 1 km finds it, and no other
            // position is that near.
            d->radiusBox()->setCurrentIndex(d->radiusBox()->findData(1000.0));
            QTest::mouseClick(d->findButton(), Qt::LeftButton);
            QTRY_VERIFY(!d->isSearching() && d->results()->topLevelItemCount() == 1);
            QTreeWidgetItem *item = d->results()->topLevelItem(0);
            QCOMPARE(item->text(0), QStringLiteral("斧头湖"));
            // Sends the signal the tree emits when a row is activated, as by a double-click. The
            // dialog must have closed itself by the time the signal's slots return.
            emit d->results()->itemActivated(item, 0);
            QVERIFY(!d->isVisible());
        }));
        // The region of the picked spot is listed through a job of the window, so the current row
        // is right only once that has settled.
        QVERIFY(w.settle());
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("斧头湖"));
        QVERIFY(gridRows(w).contains(QStringLiteral("汤逊湖"))); // 江夏区 listed
    }
};

TENKARO_TEST_MAIN(TestNearbySpots)
#include "tst_nearbyspots.moc"
