// Positions through files: the export's 经度 and 纬度 columns read back,
// the other ways a sheet holds a position, GPX and KML files written from
// the list, and a GPS file's waypoints imported into a chosen region with
// the values the user gives for what the file lacks.

#include "core/database/databaseerror.h"
#include "core/changes/importchanges.h"
#include "core/database/statement.h"
#include "core/directory/directorystore.h"
#include "core/directory/spotlist.h"
#include "core/import/importpreview.h"
#include "core/import/importwriter.h"
#include "core/transfer/spotexport.h"
#include "gui/dialogs/importdialog.h"
#include "gui/dialogs/importfillins.h"
#include "support/fixture.h"
#include "support/importfiles.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Row 9 belongs to no spot: the directory holds five spots, and the exports below find a position
// for two of them. Its 1,1 would turn up if a query did not go through the fish table. The other
// two rows try seven decimals and a latitude below zero.
const QString kPositioned = Fixture::smallDirectory() + QStringLiteral(
    "CREATE TABLE fish_position (fish_id INTEGER PRIMARY KEY, longitude REAL NOT NULL, latitude REAL NOT NULL);"
    "INSERT INTO fish_position VALUES (1, 114.3987654, 30.4123456), (4, 113.45, -29.9), (9, 1, 1);");

// Missing regions are created and duplicates updated, so the same call serves an empty directory
// and a filled one. A path carried by `more` is replaced; its other settings are kept.
ImportReport importInto(const Fixture &fixture, const QString &path, const ImportSource &more = {})
{
    ImportSource source = more;
    source.path = path;
    ImportChoices choices;
    choices.createMissingRegions = true;
    choices.updateDuplicates = true;
    return ImportWriter::write(settingsOf(fixture), source, choices, nullptr);
}

// Rows read name=longitude,latitude and are joined by |. The inner join drops a position without a
// spot, and sorting by name fixes the order: 汤 (U+6C64) comes before 洪 (U+6D2A). Names are
// compared because an imported spot need not get the id it had.
QString positionsOf(const Fixture &fixture)
{
    return fixture.column("select f.reservoir || '=' || p.longitude || ',' || p.latitude from fish f "
                          "join fish_position p on p.fish_id = f.id order by f.reservoir");
}

} // namespace

class TestPositionImport : public TenkaroTest {
    Q_OBJECT
private slots:
    // Written out and read back into an empty directory, positions come
    // back to the last decimal, from each kind of file.
    void exportedPositionsReadBack_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("CSV") << "spots.csv";
        QTest::newRow("workbook") << "spots.xlsx";
        QTest::newRow("GPX") << "spots.gpx";
    }
    void exportedPositionsReadBack()
    {
        QFETCH(QString, fileName);
        Fixture from(kPositioned);
        // The file lies in the folder of `from`, so that fixture stays in scope until `to` has
        // read it.
        const QString path = QDir(from.folder()).filePath(fileName);
        {
            Session session(from);
            const SpotExport::Result result =
                SpotExport::write(session.connection, SpotList::firstList(), path, QStringLiteral("全部"));
            // A waypoint file holds the two spots that have a position.
            QCOMPARE(result.spots, fileName.endsWith(u".gpx") ? 2 : 5);
            // Three of the five spots lack a position. A waypoint file leaves them out and counts
            // them, 5 - 2 = 3; a sheet still holds them as rows, so it reports 0.
            QCOMPARE(result.withoutPosition, fileName.endsWith(u".gpx") ? 3 : 0);
        }
        Fixture to;
        const ImportReport report = importInto(to, path);
        // The target starts empty, so no row can be a duplicate: what was exported must come back
        // as added, its region created on the way.
        QCOMPARE(report.added(), fileName.endsWith(u".gpx") ? 2 : 5);
        QCOMPARE(positionsOf(to), QStringLiteral("汤逊湖=114.3987654,30.4123456|洪湖=113.45,-29.9"));
        // The rest of a waypoint's spot comes back from its description.
        QCOMPARE(to.column("select scale || '|' || manage || '|' || yq || '|' || add_time from fish "
                           "where reservoir = '洪湖'"),
                 QStringLiteral("大|荆州市洪湖市农业局|优|2016-1-3"));
    }

    // The ways a sheet gives a position, and what is wrong with one.
    void aSheetsPositionsAreRead_data()
    {
        // Both columns are raw CSV, joined as they stand to the ends of the title and data lines.
        // A cell with a comma inside therefore brings its own quotes.
        QTest::addColumn<QByteArray>("titles");
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<QString>("position"); // "lng,lat", or the row's reason
        QTest::newRow("two columns") << QByteArray("经度,纬度") << QByteArray("114.3,30.5") << "114.3,30.5";
        QTest::newRow("English titles") << QByteArray("lat,lng") << QByteArray("30.5,114.3") << "114.3,30.5";
        QTest::newRow("one cell, its title's order") << QByteArray("\"经度/纬度\"") << QByteArray("\"114.3, 30.5\"")
                                                      << "114.3,30.5";
        // 1.5 and 2.5 could both be latitudes, so nothing but the title can settle the order:
        // lat/lng makes 1.5 the latitude, and the expected text, longitude first, is 2.5,1.5.
        QTest::newRow("one cell, latitude first by its title") << QByteArray("lat/lng") << QByteArray("\"1.5, 2.5\"")
                                                                << "2.5,1.5";
        // An OpenStreetMap fragment reads zoom/latitude/longitude, so 15 is passed over and 30.5
        // is the latitude.
        QTest::newRow("a map link in a 坐标 column")
            << QByteArray("坐标") << QByteArray("https://www.openstreetmap.org/#map=15/30.5/114.3") << "114.3,30.5";
        // The comma gives two empty cells. That is a spot without a position, not a faulty row.
        QTest::newRow("no position") << QByteArray("经度,纬度") << QByteArray(",") << "";
        QTest::newRow("a latitude past 90") << QByteArray("经度,纬度") << QByteArray("114.3,95")
                                            << "经纬度有误：纬度应在 -90 到 90 之间。";
        QTest::newRow("the longitude alone") << QByteArray("经度,纬度") << QByteArray("114.3,")
                                             << "经纬度有误：只填了经度，还需要纬度。";
    }
    void aSheetsPositionsAreRead()
    {
        QFETCH(QByteArray, titles);
        QFETCH(QByteArray, cells);
        QFETCH(QString, position);
        Fixture fixture(Fixture::smallDirectory());
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("positions.csv"));
        // The fields before the position are filled in and valid, so a row turned down can be
        // blamed on its position alone. 新湖 is not in the directory, which makes a good row New.
        writeFile(path, QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,").toUtf8() + titles + "\r\n"
                            + QStringLiteral("新湖,大,优,某地,湖北省/武汉市/江夏区,").toUtf8() + cells + "\r\n");
        QList<ImportedRow> rows;
        ImportSource source;
        source.path = path;
        try {
            ImportPreview::run(settingsOf(fixture), source, {}, nullptr, {},
                               [&](const QList<ImportedRow> &batch, const ImportCounts &, double) { rows += batch; });
        } catch (const DatabaseError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(rows.size(), 1);
        const ImportedRow &row = rows[0];
        // A reason is told from a position by its opening words. One bad coordinate makes the
        // whole row Invalid, so the import is not tried.
        if (position.startsWith(u"经纬度有误")) {
            QCOMPARE(row.status, ImportStatus::Invalid);
            QCOMPARE(row.reason, position);
            return;
        }
        QCOMPARE(row.status, ImportStatus::New);
        // A row without a position gives a null QString here, which compares equal to the empty
        // text expected.
        QCOMPARE(row.fields.position ? QStringLiteral("%1,%2").arg(row.fields.position->longitudeText(),
                                                                  row.fields.position->latitudeText())
                                     : QString(),
                 position);
        // The same file is now imported for real, to see that what is stored is what the preview
        // showed.
        importInto(fixture, path);
        if (position.isEmpty()) {
            // No position, no table.
            QCOMPARE(fixture.column("select count(*) from sqlite_master where name = 'fish_position'"), QStringLiteral("0"));
            return;
        }
        QCOMPARE(fixture.column("select p.longitude || ',' || p.latitude from fish f join fish_position p "
                                "on p.fish_id = f.id where f.reservoir = '新湖'"),
                 position);
    }

    // Updating a spot from a file changes its position when the file gives
    // another; an empty cell leaves it.
    void anUpdateMovesASpot()
    {
        Fixture fixture(kPositioned);
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("moved.csv"));
        // Both rows name spots already there. 汤逊湖 gets new numbers; 洪湖 has two empty cells, which
        // mean no change rather than removal, and with nothing else different it is not counted as
        // updated: hence 1 and not 2.
        writeFile(path, QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,经度,纬度\r\n"
                                       "汤逊湖,大,优,湖北省武汉市江夏区汤逊湖,湖北省/武汉市/江夏区,114.5,30.5\r\n"
                                       "洪湖,大,优,湖北省荆州市洪湖市洪湖,湖北省/荆州市/洪湖市,,\r\n")
                            .toUtf8());
        ImportChoices choices;
        choices.updateDuplicates = true;
        ImportChanges changes;
        // The write fills `changes`, and undo and redo below work from that record.
        const ImportReport report = ImportWriter::write(settingsOf(fixture), ImportSource{path, TextEncoding::Auto, std::nullopt, 0},
                                                        choices, nullptr, {}, &changes);
        QCOMPARE(report.updated(), 1);
        QCOMPARE(positionsOf(fixture), QStringLiteral("汤逊湖=114.5,30.5|洪湖=113.45,-29.9"));

        // Undone, the spot is back where it was; made again, moved again.
        Session session(fixture);
        DirectoryStore store(&session.connection);
        // Undo has to bring back the old numbers to the last decimal, not just take the new ones
        // away. 洪湖 stays as it was throughout.
        QCOMPARE(changes.undo(store).done, 1);
        QCOMPARE(positionsOf(fixture), QStringLiteral("汤逊湖=114.3987654,30.4123456|洪湖=113.45,-29.9"));
        QCOMPARE(changes.redo(store).done, 1);
        QCOMPARE(positionsOf(fixture), QStringLiteral("汤逊湖=114.5,30.5|洪湖=113.45,-29.9"));
    }

    // A GPS receiver's waypoints have a name alone: without the user's
    // values they cannot be spots; with them (and a region) they are added
    // as the preview showed.
    void aReceiversWaypointsTakeTheValuesGiven()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("WPT.gpx"));
        writeFile(path, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"eTrex\">"
                        "<wpt lat=\"30.41\" lon=\"114.39\"><name>WPT001</name><desc>deep water</desc></wpt>"
                        "<wpt lat=\"30.42\" lon=\"114.38\"><name>WPT002</name></wpt>"
                        "<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk></gpx>");
        ImportSource source;
        source.path = path;
        // With no values given, both waypoints are invalid and both count as lacking fields. The
        // track point is in neither count; it is reported through leftOut.
        ImportPreview::Summary summary = ImportPreview::run(settingsOf(fixture), source, {}, nullptr);
        QCOMPARE(summary.counts.invalid, 2);
        QCOMPARE(summary.counts.lackingFields, 2);
        QVERIFY(summary.waypoints);
        QCOMPARE(summary.leftOut, QStringLiteral("文件中的 1 个航迹点没有导入：航迹是走过的路线，不是钓场。"));

        ImportDialog dialog(path, settingsOf(fixture));
        dialog.show();
        // The dialog reads the file by itself and reaches Ready in its own time, so the test waits
        // for the state instead of comparing once.
        QTRY_COMPARE(dialog.state(), ImportDialog::State::Ready);
        QVERIFY(dialog.fillIns->isVisible());
        QVERIFY(!dialog.importButton->isEnabled());
        dialog.fillIns->scaleBox->setCurrentIndex(dialog.fillIns->scaleBox->findData(QStringLiteral("中")));
        dialog.fillIns->fishSituationBox->setCurrentIndex(1);
        dialog.fillIns->addressEdit->setText(QStringLiteral("梁子湖"));
        // setText clears the modified flag and does not emit editingFinished. Both are supplied by
        // hand, so the field looks as it would after a user's typing.
        dialog.fillIns->addressEdit->setModified(true);
        emit dialog.fillIns->addressEdit->editingFinished();
        QTRY_COMPARE(dialog.state(), ImportDialog::State::Ready);
        // Filled in, they now lack only a region, which is offered.
        QCOMPARE(dialog.counts().lackingRegion, 2);
        QComboBox *region = dialog.fillIns->regionBox;
        QTRY_VERIFY(region->isVisible());
        const int jiangxia = region->findText(QStringLiteral("湖北省/武汉市/江夏区"));
        QVERIFY(jiangxia > 0);
        region->setCurrentIndex(jiangxia);
        // setCurrentIndex does not emit activated, the signal of a user's choice, so it is sent by
        // hand.
        emit region->activated(jiangxia);
        QTRY_COMPARE(dialog.state(), ImportDialog::State::Ready);
        QCOMPARE(dialog.counts().newSpots, 2);
        QTest::mouseClick(dialog.importButton, Qt::LeftButton);
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        // The values given go to both waypoints, while name and description stay their own. The
        // bar at the end of WPT002 shows an empty bz: in SQL a NULL would have turned the whole
        // joined text into NULL.
        QCOMPARE(fixture.column("select reservoir || '|' || qyid || '|' || scale || '|' || yq || '|' || address || '|' "
                                "|| bz from fish where reservoir like 'WPT%' order by reservoir"),
                 QStringLiteral("WPT001|3|中|优|梁子湖|deep water|WPT002|3|中|优|梁子湖|"));
        QCOMPARE(positionsOf(fixture), QStringLiteral("WPT001=114.39,30.41|WPT002=114.38,30.42"));
    }
};

TENKARO_TEST_MAIN(TestPositionImport)
#include "tst_positionimport.moc"
