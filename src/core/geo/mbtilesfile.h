#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class SqliteApi;
struct sqlite3;
struct sqlite3_stmt;

// An MBTiles file: the tiles of a map in one plain SQLite file, for the map
// page without a network. The file is a stranger's, and no directory: it is
// opened read-only and without a key (a directory's connection refuses a
// plain file on purpose), nothing is ever written to it (the engine is told
// to refuse writes too), every statement is held to a budget of engine
// steps (a file can make its tiles a view that computes forever), and a
// tile is handed on only when its bytes are an image (PNG, JPEG or WebP, by
// their first bytes) of at most kMaxTileBytes.
//
// Used by one thread at a time.
class MbTilesFile {
public:
    static constexpr int kMaxTileBytes = 2 * 1024 * 1024;
    static constexpr int kMaxZoom = 22;

    struct Tile {
        QByteArray bytes;
        QByteArray mimeType; // "image/png", "image/jpeg", "image/webp"
    };

    // Throws DatabaseError (a sentence of its own, naming the file) when it
    // cannot be used.
    explicit MbTilesFile(const QString &path, const QString &clientLibrary = QStringLiteral("db.db"));
    ~MbTilesFile();
    MbTilesFile(const MbTilesFile &) = delete;
    MbTilesFile &operator=(const MbTilesFile &) = delete;

    // The tile at `zoom`, column `x` and row `y` counted from the top (as web
    // maps count; the file counts from the bottom); nothing when the file
    // has none there, or what it has is no image.
    std::optional<Tile> tile(int zoom, int x, int y);

    // From the file's metadata, within what a map can show.
    int minZoom() const { return m_minZoom; }
    int maxZoom() const { return m_maxZoom; }
    // As the file gives it, plain text, at most 500 characters.
    const QString &attribution() const { return m_attribution; }

private:
    [[noreturn]] void refuse(const QString &why) const;
    void readMetadata();

    QString m_path;
    std::shared_ptr<const SqliteApi> m_api;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_tile = nullptr;
    int m_steps = 0;
    int m_minZoom = 0;
    int m_maxZoom = kMaxZoom;
    QString m_attribution;
};
