/*
 * Serves map tiles out of an SQLite file through the SqliteApi function table. The constructor
 * opens the file, installs the step limit, prepares the one tile query and reads the metadata;
 * tile() then reuses that query for each request. The limit works through m_steps, which the
 * progress handler adds to and which has to be set back to zero before each new piece of work.
 * Failures while opening throw, whereas a tile that cannot be read is simply reported as absent.
 */
#include "core/geo/mbtilesfile.h"

#include "core/database/databaseerror.h"
#include "core/database/sqliteapi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Engine steps a statement may take; a tile found by its index takes a few
// hundred.
constexpr int kStepBudget = 2'000'000;
// The handler runs once per this many steps, so a statement is stopped at the first check past the
// budget, at about 2,001,000 steps.
constexpr int kStepsPerCheck = 1000;
constexpr qsizetype kMaxAttribution = 500;

QByteArray imageType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("image/png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("image/jpeg");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("image/webp");
    return {};
}
} // namespace

void MbTilesFile::refuse(const QString &why) const
{
    throw DatabaseError(QStringLiteral("离线地图文件“%1”无法使用：%2").arg(QDir::toNativeSeparators(m_path), why));
}

MbTilesFile::MbTilesFile(const QString &path, const QString &clientLibrary)
    : m_path(QFileInfo(path).absoluteFilePath())
{
    if (!QFileInfo(m_path).isFile())
        refuse(QStringLiteral("文件不存在。"));
    m_api = SqliteApi::load(clientLibrary);
    // NOMUTEX leaves out SQLite's own locking on the connection, which is why the object must not
    // be used by two threads at once.
    const int rc = m_api->open_v2(QFile::encodeName(m_path).constData(), &m_db,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it must be closed
        // all the same.
        if (m_db)
            m_api->close_v2(m_db);
        m_db = nullptr;
        refuse(QStringLiteral("文件无法打开。"));
    }
    // However the file's schema is made, no statement runs for long.
    m_api->progress_handler(
        m_db, kStepsPerCheck,
        [](void *self) -> int {
            // A nonzero return interrupts the running statement, so its step() gives no row. The
            // handler keeps the address of this object, which must therefore never move; copying
            // is deleted.
            auto *file = static_cast<MbTilesFile *>(self);
            file->m_steps += kStepsPerCheck;
            return file->m_steps > kStepBudget ? 1 : 0;
        },
        this);
    try {
        sqlite3_stmt *readOnly = nullptr;
        if (m_api->prepare_v2(m_db, "PRAGMA query_only = 1", -1, &readOnly, nullptr) == SQLITE_OK)
            m_api->step(readOnly);
        m_api->finalize(readOnly);
        // Bound as text, compared as numbers whatever the columns' types.
        if (m_api->prepare_v2(m_db,
                              "select tile_data from tiles where zoom_level = cast(?1 as integer) "
                              "and tile_column = cast(?2 as integer) and tile_row = cast(?3 as integer)",
                              -1, &m_tile, nullptr)
            != SQLITE_OK)
            refuse(QStringLiteral("这不是 MBTiles 文件（其中没有可读的 tiles 表，或文件已加密、已损坏）。"));
        readMetadata();
    } catch (...) {
        // The destructor does not run when a constructor throws, so both handles are released
        // here. The statement goes before its connection, and finalizing a null one does nothing.
        m_api->finalize(m_tile);
        m_api->close_v2(m_db);
        throw;
    }
}

MbTilesFile::~MbTilesFile()
{
    m_api->finalize(m_tile);
    m_api->close_v2(m_db);
}

void MbTilesFile::readMetadata()
{
    sqlite3_stmt *metadata = nullptr;
    m_steps = 0;
    if (m_api->prepare_v2(m_db, "select name, value from metadata limit 100", -1, &metadata, nullptr) != SQLITE_OK) {
        m_api->finalize(metadata);
        return; // optional
    }
    const auto text = [&](int column) {
        // The text is fetched before its size because fetching may convert the value, and the size
        // must be that of the converted bytes.
        const auto *bytes = reinterpret_cast<const char *>(m_api->column_text(metadata, column));
        const int size = m_api->column_bytes(metadata, column);
        return QString::fromUtf8(bytes, std::min(size, 4096));
    };
    while (m_api->step(metadata) == SQLITE_ROW) {
        const QString name = text(0).trimmed().toLower();
        const QString value = text(1).trimmed();
        bool ok = false;
        const int zoom = value.toInt(&ok);
        // A zoom that is no number or lies outside 0 to 22 is ignored and the default stays.
        if (name == u"minzoom" && ok && zoom >= 0 && zoom <= kMaxZoom)
            m_minZoom = zoom;
        else if (name == u"maxzoom" && ok && zoom >= 0 && zoom <= kMaxZoom)
            m_maxZoom = zoom;
        else if (name == u"attribution")
            m_attribution = value.left(kMaxAttribution);
    }
    m_api->finalize(metadata);
    // A file that gives 14 as minimum and 10 as maximum is read as 10 to 14, so minZoom() never
    // exceeds maxZoom().
    if (m_maxZoom < m_minZoom)
        std::swap(m_minZoom, m_maxZoom);
}

std::optional<MbTilesFile::Tile> MbTilesFile::tile(int zoom, int x, int y)
{
    // The zoom is tested first, which keeps the shifts within an int. At zoom 3 both x and y run
    // from 0 to 7.
    if (zoom < 0 || zoom > kMaxZoom || x < 0 || y < 0 || x >= (1 << zoom) || y >= (1 << zoom))
        return std::nullopt;
    m_steps = 0;
    // The row is flipped to count from the bottom: at zoom 3, y = 1 becomes 7 - 1 = 6.
    const QByteArray values[] = {QByteArray::number(zoom), QByteArray::number(x),
                                 QByteArray::number((1 << zoom) - 1 - y)};
    m_api->reset(m_tile);
    for (int i = 0; i < 3; ++i)
        m_api->bind_text(m_tile, i + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
    std::optional<Tile> found;
    if (m_api->step(m_tile) == SQLITE_ROW) {
        const int size = m_api->column_bytes(m_tile, 0);
        if (size > 0 && size <= kMaxTileBytes) {
            const auto *bytes = static_cast<const char *>(m_api->column_blob(m_tile, 0));
            // Copied now, because SQLite's pointer is no longer valid after the reset below. The
            // size was checked first, so an oversized blob is never copied.
            QByteArray data(bytes, size);
            if (QByteArray type = imageType(data); !type.isEmpty())
                found = Tile{std::move(data), std::move(type)};
        }
    }
    // Ends the read at once, so that no read lock stays on the file between requests.
    m_api->reset(m_tile);
    return found;
}
