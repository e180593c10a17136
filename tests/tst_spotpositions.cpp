// Where spots lie: the positions the store keeps in a table of their own,
// in a directory that may come without it, and what the two position fields
// of the editor make of what is typed or pasted into them.

#include "core/database/connection.h"
#include "core/directory/changedmeanwhile.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorystore.h"
#include "core/directory/recyclebin.h"
#include "core/directory/spotpositions.h"
#include "core/geo/positionentry.h"
#include "support/coretest.h"
#include "support/fixture.h"

#include <QTest>

namespace {
GeoPosition at(const char *longitude, const char *latitude)
{
    return *GeoPosition::fromText(QString::fromLatin1(longitude), QString::fromLatin1(latitude));
}

const QString kPositionsTable = QStringLiteral(
    "CREATE TABLE fish_position (fish_id INTEGER PRIMARY KEY, longitude REAL NOT NULL, latitude REAL NOT NULL);");
} // namespace

class TestSpotPositions : public QObject {
    Q_OBJECT

private slots:
    // A directory from an older copy has no table: reading copes, a spot
    // without a position leaves the file as it was, and the first position
    // makes the table.
    void theTableIsMadeByTheFirstPosition()
    {
        Fixture fixture(Fixture::smallDirectory());
        Connection window(directoryConnectionSettings(fixture.databasePath(), kTestKey));
        DirectoryStore store(&window);
        QVERIFY(!store.spotForEditing(QStringLiteral("1")).fields.position);
        SpotFields spot = store.spotForEditing(QStringLiteral("1")).fields;
        spot.remarks = QStringLiteral("改过");
        QCOMPARE(store.updateSpot(QStringLiteral("1"), QStringLiteral("3"), spot, std::nullopt).outcome,
                 DirectoryStore::SaveOutcome::Saved);
        QCOMPARE(RecycleBin(store).moveIn({BinItem::ofSpot(QStringLiteral("2"))}, false, QDateTime::currentDateTimeUtc())
                     .outcome.done,
                 1);
        QCOMPARE(fixture.column("select count(*) from sqlite_master where name = 'fish_position'"), QStringLiteral("0"));

        spot.position = at("114.3108", "30.5184");
        const QString key = store.insertSpot(QStringLiteral("3"), QStringLiteral("武汉市"), spot);
        QCOMPARE(fixture.column("select fish_id || '|' || longitude || '|' || latitude from fish_position"),
                 key + QStringLiteral("|114.3108|30.5184"));
        QCOMPARE(store.spotForEditing(key).fields.position, spot.position);
    }

    // Stored text reads back as the same units, both ends of the ranges and
    // the smallest step included.
    void positionsReadBackExactly_data()
    {
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("latitude");
        QTest::newRow("East Lake") << "114.3108" << "30.5184";
        QTest::newRow("seven decimals") << "114.1234567" << "-30.7654321";
        QTest::newRow("the smallest step") << "0.0000001" << "-0.0000001";
        QTest::newRow("the ends") << "-180" << "90";
        QTest::newRow("the other ends") << "180" << "-90";
    }
    void positionsReadBackExactly()
    {
        QFETCH(QString, longitude);
        QFETCH(QString, latitude);
        Fixture fixture(Fixture::smallDirectory());
        Connection window(directoryConnectionSettings(fixture.databasePath(), kTestKey));
        DirectoryStore store(&window);
        DirectoryStore::StoredSpot loaded = store.spotForEditing(QStringLiteral("3"));
        SpotFields spot = loaded.fields;
        spot.position = GeoPosition::fromText(longitude, latitude);
        QVERIFY(spot.position);
        QCOMPARE(store.updateSpot(QStringLiteral("3"), loaded.regionKey, spot, loaded).outcome,
                 DirectoryStore::SaveOutcome::Saved);
        const std::optional<GeoPosition> back = store.spotForEditing(QStringLiteral("3")).fields.position;
        QVERIFY(back);
        QCOMPARE(back->longitudeText(), longitude);
        QCOMPARE(back->latitudeText(), latitude);
    }

    // A change of position is saved only over the position as loaded; a
    // save that leaves it takes it away; a delete takes it with the spot.
    void aPositionChangesAndGoesWithItsSpot()
    {
        Fixture fixture(Fixture::smallDirectory() + kPositionsTable
                        + "INSERT INTO fish_position VALUES (1, 114.3, 30.4), (4, 113.4, 29.9);");
        Connection window(directoryConnectionSettings(fixture.databasePath(), kTestKey));
        DirectoryStore store(&window);
        DirectoryStore::StoredSpot loaded = store.spotForEditing(QStringLiteral("1"));
        QCOMPARE(loaded.fields.position, at("114.3", "30.4"));

        // Another program moved it meanwhile: nothing is written, and the
        // question names the position.
        fixture.exec(QStringLiteral("UPDATE fish_position SET latitude = 30.45 WHERE fish_id = 1"));
        SpotFields mine = loaded.fields;
        mine.position = at("114.31", "30.41");
        DirectoryStore::SpotSave saved = store.updateSpot(QStringLiteral("1"), loaded.regionKey, mine, loaded);
        QCOMPARE(saved.outcome, DirectoryStore::SaveOutcome::ChangedMeanwhile);
        QCOMPARE(saved.now.fields.position, at("114.3", "30.45"));
        const QList<ChangedMeanwhile::FieldChange> changes = ChangedMeanwhile::ofSpot(loaded, saved.now);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0].title, QStringLiteral("经纬度"));
        QCOMPARE(changes[0].loaded, QStringLiteral("30.4, 114.3"));
        QCOMPARE(changes[0].stored, QStringLiteral("30.45, 114.3"));
        QCOMPARE(fixture.column("select latitude from fish_position where fish_id = 1"), QStringLiteral("30.45"));

        // Saved over what is stored now; then taken away.
        saved = store.updateSpot(QStringLiteral("1"), loaded.regionKey, mine, saved.now);
        QCOMPARE(saved.outcome, DirectoryStore::SaveOutcome::Saved);
        QCOMPARE(store.spotForEditing(QStringLiteral("1")).fields.position, mine.position);
        loaded = store.spotForEditing(QStringLiteral("1"));
        mine.position.reset();
        QCOMPARE(store.updateSpot(QStringLiteral("1"), loaded.regionKey, mine, loaded).outcome,
                 DirectoryStore::SaveOutcome::Saved);
        QCOMPARE(fixture.column("select count(*) from fish_position where fish_id = 1"), QStringLiteral("0"));

        // Deleted, it goes into the bin with its position.
        QCOMPARE(RecycleBin(store).moveIn({BinItem::ofSpot(QStringLiteral("4"))}, false, QDateTime::currentDateTimeUtc())
                     .outcome.done,
                 1);
        QCOMPARE(fixture.column("select count(*) from fish_position"), QStringLiteral("0"));
    }

    // Another program deleted a spot and left its position: it is no one's,
    // and the next write of a position removes it.
    void aPositionLeftBehindIsIgnoredAndCleanedUp()
    {
        Fixture fixture(Fixture::smallDirectory() + kPositionsTable
                        + "INSERT INTO fish_position VALUES (77, 1, 2), (2, 114.2, 30.3);");
        Connection window(directoryConnectionSettings(fixture.databasePath(), kTestKey));
        DirectoryStore store(&window);
        QVERIFY(!store.spotAsStored(QStringLiteral("77")));
        DirectoryStore::StoredSpot loaded = store.spotForEditing(QStringLiteral("3"));
        SpotFields spot = loaded.fields;
        spot.position = at("114.4", "31.2");
        QCOMPARE(store.updateSpot(QStringLiteral("3"), loaded.regionKey, spot, loaded).outcome,
                 DirectoryStore::SaveOutcome::Saved);
        QCOMPARE(fixture.column("select fish_id from fish_position order by fish_id"), QStringLiteral("2|3"));
    }

    // What a text typed or pasted into either field fills both with.
    void aWholePositionFillsBothFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("longitude"); // empty: nothing filled
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("note");
        QTest::newRow("latitude first, as maps copy it") << "30.5184, 114.3108" << "114.3108" << "30.5184" << "";
        QTest::newRow("longitude first by its size")
            << "114.3108, 30.5184" << "114.3108" << "30.5184" << "前一个数是经度，已按“经度, 纬度”的顺序读取。";
        QTest::newRow("degrees, minutes and seconds")
            << "30°31'06.2\"N 114°18'38.9\"E" << "114.3108056" << "30.5183889" << "";
        QTest::newRow("an OpenStreetMap link")
            << "https://www.openstreetmap.org/#map=15/30.5184/114.3108" << "114.3108" << "30.5184" << "";
        QTest::newRow("an Amap link, converted")
            << "https://uri.amap.com/marker?position=116.487585177952,39.991754014757" << "116.481499" << "39.990475"
            << "已将高德地图的 GCJ-02 坐标换算为 GPS 坐标（WGS-84）。";
        QTest::newRow("a Google link in China, its datum assumed")
            << "https://www.google.com/maps/@39.991754014757,116.487585177952,17z" << "116.481499" << "39.990475"
            << "谷歌地图的链接没有注明坐标系。中国境内的位置已按其道路图所用的 GCJ-02 坐标换算为 GPS 坐标（WGS-84）；"
               "如果这个位置取自卫星图，请在地图上核对。";
        QTest::newRow("one number fills nothing") << "114.3108" << "" << "" << "";
        QTest::newRow("nor a latitude past 90") << "95, 114" << "" << "" << "";
    }
    void aWholePositionFillsBothFields()
    {
        QFETCH(QString, typed);
        QFETCH(QString, longitude);
        QFETCH(QString, latitude);
        QFETCH(QString, note);
        const std::optional<PositionEntry::Filled> filled = PositionEntry::fill(typed);
        QCOMPARE(bool(filled), !longitude.isEmpty());
        if (!filled)
            return;
        // Within about 10 cm of the published point: its service rounds otherwise.
        QVERIFY(std::abs(filled->longitude.toDouble() - longitude.toDouble()) < 1e-6);
        QVERIFY(std::abs(filled->latitude.toDouble() - latitude.toDouble()) < 1e-6);
        QCOMPARE(filled->note, note);
    }

    // What the two fields hold when the spot is saved.
    void theFieldsAreChecked_data()
    {
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("position"); // "lat, lng", or empty
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("field");
        const int lng = int(CoordinateAxis::Longitude), lat = int(CoordinateAxis::Latitude), none = 0;
        QTest::newRow("both empty: no position") << "" << " " << "" << "" << none;
        QTest::newRow("both") << "114.3108" << "30.5184" << "30.5184, 114.3108" << "" << none;
        QTest::newRow("with their letters") << "114.3108E" << "30.5184N" << "30.5184, 114.3108" << "" << none;
        QTest::newRow("west and south") << "W 0.5" << "S 12" << "-12, -0.5" << "" << none;
        QTest::newRow("only the longitude") << "114.3108" << "" << "" << "只填了经度，还需要纬度。" << lat;
        QTest::newRow("only the latitude") << "" << "30.5184" << "" << "只填了纬度，还需要经度。" << lng;
        QTest::newRow("latitude past 90") << "114" << "91" << "" << "纬度应在 -90 到 90 之间。" << lat;
        QTest::newRow("longitude past 180") << "181" << "30" << "" << "经度应在 -180 到 180 之间。" << lng;
        QTest::newRow("a latitude in the longitude field")
            << "30.5N" << "30.5" << "" << "这里应填经度，写的却是纬度（N、S 或“纬度”）。" << lng;
        QTest::newRow("words") << "东湖" << "30" << ""
                               << "看不出其中的经纬度，请写成“30.5184, 114.3108”（纬度在前）或粘贴地图链接。" << lng;
    }
    void theFieldsAreChecked()
    {
        QFETCH(QString, longitude);
        QFETCH(QString, latitude);
        QFETCH(QString, position);
        QFETCH(QString, problem);
        QFETCH(int, field);
        const PositionEntry::Checked checked = PositionEntry::check(longitude, latitude);
        QCOMPARE(checked.position ? checked.position->text() : QString(), position);
        QCOMPARE(checked.problem, problem);
        QCOMPARE(int(checked.field), field);
    }
};

TENKARO_CORE_TEST_MAIN(TestSpotPositions)
#include "tst_spotpositions.moc"
