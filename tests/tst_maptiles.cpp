// Where the map's tiles come from: config.ini's tile settings (an address
// that could say more than where a tile is is refused), and MBTiles files,
// read as a stranger's file.

#include "core/database/databaseerror.h"
#include "core/geo/mbtilesfile.h"
#include "core/settings/maptilesource.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/mbtilesfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Replaces config.ini in the current folder, so the caller must have changed to its temporary
// folder first. The file is closed when the function returns, and the settings read next see all
// of it.
void writeConfig(const QString &lines)
{
    QFile file(QDir::current().filePath(QStringLiteral("config.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[setting]\n" + lines.toUtf8());
}
} // namespace

// The address rule is tested by itself first, then through config.ini together with the datum and
// credit that go with it. MBTiles files follow: what a good one yields, and how a missing, foreign
// or endless one is turned away.
class TestMapTiles : public QObject {
    Q_OBJECT
private slots:
    void whichAddressesAreUsed_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("usable");
        QTest::newRow("OpenStreetMap") << MapTileSource::kBuiltInAddress << true;
        // {s} and {r} may be there or not, while {z}, {x} and {y} are needed; a port and a query
        // do no harm.
        QTest::newRow("servers, port, query")
            << "https://{s}.tiles.example.cn:8080/road/{z}/{x}/{y}{r}.png?style=7&lang=zh" << true;
        QTest::newRow("plain http on this machine") << "http://127.0.0.1:9/{z}/{x}/{y}.png" << true;
        QTest::newRow("no row") << "https://tiles.example.cn/{z}/{x}.png" << false;
        QTest::newRow("another scheme") << "ftp://tiles.example.cn/{z}/{x}/{y}.png" << false;
        // All three marks are there, so it is the scheme alone that rules this address out.
        QTest::newRow("a script") << "javascript:alert(1)//{z}/{x}/{y}" << false;
        QTest::newRow("a login") << "https://user:pw@tiles.example.cn/{z}/{x}/{y}.png" << false;
        QTest::newRow("an unknown mark") << "https://tiles.example.cn/{z}/{x}/{y}/{key}.png" << false;
        // {s} is accepted in the host, as above, but not in the path.
        QTest::newRow("servers in the path") << "https://tiles.example.cn/{s}/{z}/{x}/{y}.png" << false;
        // What reaches the page's policy is only scheme, host and port.
        QTest::newRow("a policy in the host") << "https://a.cn;script-src *;/{z}/{x}/{y}.png" << false;
        QTest::newRow("a blank") << "https://tiles.example.cn/{z}/{x}/{y}.png 'unsafe-inline'" << false;
        QTest::newRow("a quote") << "https://tiles.example.cn/{z}/{x}/{y}.png\"" << false;
    }
    void whichAddressesAreUsed()
    {
        QFETCH(QString, address);
        QFETCH(bool, usable);
        QCOMPARE(MapTileSource::isUsableAddress(address), usable);
    }

    // config.ini's keys, each invalid one ignored; the built-in tiles keep
    // their own datum and credit whatever the other keys say.
    void theSettings()
    {
        QTemporaryDir dir;
        // Remembered because the current folder belongs to the whole process, and the tests after
        // this one use it too.
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        writeConfig(QStringLiteral(""));
        MapTileSource tiles = Settings::mapTiles();
        QCOMPARE(tiles.address, MapTileSource::kBuiltInAddress);
        QCOMPARE(tiles.attribution, QStringLiteral("© OpenStreetMap 贡献者"));
        QCOMPARE(tiles.datum, GeoDatum::Wgs84);
        QCOMPARE(tiles.imageOrigin(), QStringLiteral("https://tile.openstreetmap.org"));
        QVERIFY(tiles.mbtilesPath.isEmpty());

        // The address is refused, and the datum goes with it: gcj02 is a valid value, yet the
        // built-in tiles stay WGS-84, or they would be drawn in the wrong place.
        writeConfig(QStringLiteral("maptiles=ftp://x/{z}/{x}/{y}\nmapdatum=gcj02\nmapattribution=某图\n"));
        tiles = Settings::mapTiles();
        QCOMPARE(tiles.address, MapTileSource::kBuiltInAddress);
        QCOMPARE(tiles.datum, GeoDatum::Wgs84);
        QCOMPARE(tiles.attribution, QStringLiteral("© OpenStreetMap 贡献者"));

        // The datum is read without regard to blanks, capitals and the hyphen: " GCJ-02 " is the
        // same as gcj02.
        writeConfig(QStringLiteral("maptiles=https://{s}.tiles.example.cn:8080/{z}/{x}/{y}.png\nmapdatum= GCJ-02 \n"
                                   "mapattribution=© 某地图\n"));
        tiles = Settings::mapTiles();
        QCOMPARE(tiles.address, QStringLiteral("https://{s}.tiles.example.cn:8080/{z}/{x}/{y}.png"));
        QCOMPARE(tiles.datum, GeoDatum::Gcj02);
        QCOMPARE(tiles.attribution, QStringLiteral("© 某地图"));
        // An origin has no path. {s} turns into *, so that one entry covers all the servers, and
        // the port is kept.
        QCOMPARE(tiles.imageOrigin(), QStringLiteral("https://*.tiles.example.cn:8080"));

        // A relative path is completed with the folder config.ini lies in, which is the current
        // one here. mapdatum2 is no known key and changes nothing.
        writeConfig(QStringLiteral("mbtiles=maps/wuhan.mbtiles\nmapdatum=bd09\nmapdatum2=x\n"));
        tiles = Settings::mapTiles();
        QCOMPARE(tiles.mbtilesPath, QDir(dir.path()).filePath(QStringLiteral("maps/wuhan.mbtiles")));
        QCOMPARE(tiles.datum, GeoDatum::Bd09);
        QVERIFY(tiles.attribution.isEmpty()); // the file's own, then

        // An unknown datum name counts as none, which leaves WGS-84.
        writeConfig(QStringLiteral("maptiles=https://t.example.cn/{z}/{x}/{y}.png\nmapdatum=mars\n"));
        QCOMPARE(Settings::mapTiles().datum, GeoDatum::Wgs84);
        // The folder is left before dir deletes it at the end of the function.
        QDir::setCurrent(before);
    }

    // Tiles by the web's row numbering (the file counts from the bottom),
    // the zooms and credit from its metadata; what is no image is not a tile.
    void tilesOfAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.mbtiles"));
        const QByteArray png = MbTilesFixture::pngTile();
        // Each entry is zoom, column, row and bytes, with the row counted from the top as in
        // tile(). In the string for the second tile, the escape \xe0 ends at the j, which is no
        // hexadecimal digit.
        MbTilesFixture::write(path,
                              {{0, 0, 0, png},
                               {3, 6, 1, "\xff\xd8\xff\xe0jpeg"},
                               {3, 6, 2, "<svg onload=alert(1)>"},
                               {3, 5, 2, QByteArray()}},
                              QStringLiteral("('minzoom', '3'), ('maxzoom', ' 1'), ('attribution', '© 测试'),"
                                             "('maxzoom', '99')"));
        MbTilesFile file(path);
        // The metadata gives 3 as the least and 1, after a blank, as the greatest zoom; they come
        // out in order as 1 to 3. The second maxzoom, 99, is not taken.
        QCOMPARE(file.minZoom(), 1);
        QCOMPARE(file.maxZoom(), 3);
        QCOMPARE(file.attribution(), QStringLiteral("© 测试"));
        // Zoom 0 lies below minZoom(), and the tile is still given: the zooms describe the file
        // and do not limit tile().
        const std::optional<MbTilesFile::Tile> world = file.tile(0, 0, 0);
        QVERIFY(world);
        QCOMPARE(world->bytes, png);
        QCOMPARE(world->mimeType, QByteArray("image/png"));
        // The type is told from the first bytes, as the file's metadata names no format here.
        QCOMPARE(file.tile(3, 6, 1)->mimeType, QByteArray("image/jpeg"));
        QVERIFY(!file.tile(3, 6, 6)); // the file's row 1, counted from the bottom
        QVERIFY(!file.tile(3, 6, 2));
        QVERIFY(!file.tile(3, 5, 2));
        // Zoom 3 has 8 columns, 0 to 7, so 8 is just past the edge.
        QVERIFY(!file.tile(3, 8, 0));
        QVERIFY(!file.tile(-1, 0, 0));
        // 2 to the power of 40 does not fit in a 32-bit int, so such a zoom must be turned down
        // before rows are counted with it.
        QVERIFY(!file.tile(40, 0, 0));
        // Only read: the file is as it was.
        QCOMPARE(file.tile(0, 0, 0)->bytes, png);
    }

    // A file that is no MBTiles file, or none at all, is refused with a
    // sentence naming it; one whose tiles never end is cut short.
    void filesThatCannotBeUsed()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("none.mbtiles"));
        try {
            // The constructor is what throws; if it returns, QFAIL ends the test.
            MbTilesFile file(missing);
            QFAIL("opened");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), QStringLiteral("离线地图文件“%1”无法使用：文件不存在。").arg(QDir::toNativeSeparators(missing)));
        }
        const QString text = dir.filePath(QStringLiteral("text.mbtiles"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all, just some words that are long enough to be read as a header\n");
        // Closing puts the text on disk before MbTilesFile opens the same path.
        f.close();
        const QString directory = dir.filePath(QStringLiteral("fidb.db"));
        Fixture::writeFile(directory, {});
        // One is no database at all, the other a file made by Fixture without map tiles. Both must
        // give the same reason, though they fail at different points.
        for (const QString &path : {text, directory}) {
            try {
                MbTilesFile file(path);
                QFAIL("opened");
            } catch (const DatabaseError &error) {
                QVERIFY2(error.message().contains(QStringLiteral("这不是 MBTiles 文件")), qPrintable(error.message()));
            }
        }

        const QString endless = dir.filePath(QStringLiteral("endless.mbtiles"));
        // tiles may be a view as well as a table. This one counts up from 1 and keeps only numbers
        // below 0, so it never yields a row and never finishes by itself.
        MbTilesFixture::writeSql(endless, QStringLiteral(
            "create view tiles as with recursive n(i) as (select 1 union all select i + 1 from n) "
            "select 0 as zoom_level, 0 as tile_column, 0 as tile_row, i as tile_data from n where i < 0;"));
        MbTilesFile file(endless);
        QElapsedTimer timer;
        timer.start();
        // Opening the file succeeds; it is the query for a tile that has to be stopped, and the
        // caller then sees it as a tile that is not there.
        QVERIFY(!file.tile(0, 0, 0));
        QVERIFY(timer.elapsed() < 10000);
    }
};

TENKARO_CORE_TEST_MAIN(TestMapTiles)
#include "tst_maptiles.moc"
