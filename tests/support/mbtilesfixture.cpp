/*
 * Makes small MBTiles databases through SQLite's C interface, using the library that
 * TENKARO_PLAIN_SQLITE names. write() turns tiles and metadata into one SQL script, and writeSql()
 * runs that script on a fresh file.
 */
#include "support/mbtilesfixture.h"

#include "core/database/sqliteapi.h"

#include <QFile>

namespace MbTilesFixture {

QByteArray pngTile()
{
    // One pixel of a water colour.
    return QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154"
                               "789c63a858750200038801eb7850b4820000000049454e44ae426082");
}

void writeSql(const QString &path, const QString &sql)
{
    // An older file would still hold its tables, and creating them again would fail.
    QFile::remove(path);
    const auto api = SqliteApi::load(QStringLiteral(TENKARO_PLAIN_SQLITE));
    sqlite3 *db = nullptr;
    api->open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const QByteArray text = sql.toUtf8();
    const char *rest = text.constData();
    // prepare_v2 compiles one statement and points `tail` behind it, so each round takes the next
    // statement until the text ends.
    while (rest && *rest) {
        sqlite3_stmt *statement = nullptr;
        const char *tail = nullptr;
        if (api->prepare_v2(db, rest, -1, &statement, &tail) != SQLITE_OK)
            qFatal("MBTiles fixture: %s", api->errmsg(db));
        // Blank text or a comment after the last semicolon compiles to no statement at all, which
        // is not an error.
        if (statement)
            while (api->step(statement) == SQLITE_ROW) {
            }
        api->finalize(statement);
        rest = tail;
    }
    api->close_v2(db);
}

void write(const QString &path, const QList<Tile> &tiles, const QString &metadata)
{
    QString sql = QStringLiteral("create table metadata (name text, value text);\n"
                                 "create table tiles (zoom_level integer, tile_column integer, tile_row integer, "
                                 "tile_data blob);\n");
    if (!metadata.isEmpty())
        sql += QStringLiteral("insert into metadata values %1;\n").arg(metadata);
    // MBTiles counts rows from the bottom, so the row is turned over: at zoom 2, row 0 is stored
    // as 4 - 1 - 0 = 3 and row 3 as 0.
    for (const Tile &tile : tiles)
        sql += QStringLiteral("insert into tiles values (%1, %2, %3, x'%4');\n")
                   .arg(tile.zoom)
                   .arg(tile.column)
                   .arg((1 << tile.zoom) - 1 - tile.row)
                   .arg(QString::fromLatin1(tile.bytes.toHex()));
    writeSql(path, sql);
}

} // namespace MbTilesFixture
