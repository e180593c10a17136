#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes MBTiles files for the map's tests: plain SQLite files made with the
// engine without encryption, as a tile tool writes them.
namespace MbTilesFixture {

struct Tile {
    int zoom;
    int column;
    int row; // counted from the top, as web maps count
    QByteArray bytes;
};

// A PNG image of one pixel.
QByteArray pngTile();

// `metadata` is SQL values "('name', 'value'), ..." or empty for none.
void write(const QString &path, const QList<Tile> &tiles, const QString &metadata = {});
// Runs `sql` on a new plain file at `path`.
void writeSql(const QString &path, const QString &sql);

} // namespace MbTilesFixture
