/*
 * Answers the map page's GET requests from compiled-in resources, the Leaflet folder or an MBTiles
 * file. Fixed files are read and answered within requestStarted. A tile takes a longer way:
 * answerTile files the job under a number and emits tileWanted, the reader on m_thread looks the
 * tile up, and its done signal brings the bytes back to tileRead, which finds the job by that
 * number. The reader must have been moved to its thread before requests arrive, and the destructor
 * ends that thread before the members go.
 */
#include "gui/map/mapschemehandler.h"

#include "core/geo/mbtilesfile.h"
#include "gui/map/mapscheme.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QWebEngineUrlRequestJob>

// Reads tiles on its own thread; the file is used by that thread alone.
class TileReader : public QObject {
    Q_OBJECT
public:
    // Has no parent parameter because QObject::moveToThread refuses an object that has a parent.
    explicit TileReader(std::unique_ptr<MbTilesFile> file) : m_file(std::move(file)) {}

    // Emits done whether or not a tile was found, so that no entry stays behind in m_waiting.
    // Empty bytes stand for a missing file or a missing tile.
    void read(quint64 request, int zoom, int x, int y)
    {
        const std::optional<MbTilesFile::Tile> tile = m_file ? m_file->tile(zoom, x, y) : std::nullopt;
        emit done(request, tile ? tile->bytes : QByteArray(), tile ? tile->mimeType : QByteArray());
    }

signals:
    void done(quint64 request, const QByteArray &bytes, const QByteArray &mimeType);

private:
    std::unique_ptr<MbTilesFile> m_file;
};

namespace {

struct Asset {
    const char *path;
    const char *file; // a resource, or a file in kLeafletFolder
    const char *mimeType;
};

// Paths are compared whole, so a script, style or image the page newly needs has to get a row here
// before it can be served.
const Asset kAssets[] = {
    {"/map.js", ":/map/map.js", "text/javascript"},
    {"/map.css", ":/map/map.css", "text/css"},
    {"/qwebchannel.js", ":/qtwebchannel/qwebchannel.js", "text/javascript"},
    {"/leaflet/leaflet.js", "leaflet.js", "text/javascript"},
    {"/leaflet/leaflet.markercluster.js", "leaflet.markercluster.js", "text/javascript"},
    {"/leaflet/leaflet.css", "leaflet.css", "text/css"},
    {"/leaflet/MarkerCluster.css", "MarkerCluster.css", "text/css"},
    {"/leaflet/MarkerCluster.Default.css", "MarkerCluster.Default.css", "text/css"},
    {"/leaflet/images/marker-icon.png", "images/marker-icon.png", "image/png"},
    {"/leaflet/images/marker-icon-2x.png", "images/marker-icon-2x.png", "image/png"},
    {"/leaflet/images/marker-shadow.png", "images/marker-shadow.png", "image/png"},
    {"/leaflet/images/layers.png", "images/layers.png", "image/png"},
    {"/leaflet/images/layers-2x.png", "images/layers-2x.png", "image/png"},
};

// A leading colon marks a Qt resource; other names are put after the folder, so "leaflet.css" is
// read from "/usr/share/javascript/leaflet/leaflet.css". A file that can't be opened gives empty
// content, which requestStarted turns into "not found".
QByteArray contentOf(const char *file)
{
    const QString name = file[0] == ':' ? QString::fromLatin1(file)
                                        : QLatin1String(MapSchemeHandler::kLeafletFolder) + QLatin1String(file);
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void reply(QWebEngineUrlRequestJob *job, const QByteArray &mimeType, const QByteArray &content)
{
    // The engine goes on reading the buffer after reply() has returned, so it can't be a local
    // variable. As a child of the job it is deleted with it.
    auto *buffer = new QBuffer(job);
    buffer->setData(content);
    job->reply(mimeType, buffer);
}

} // namespace

MapSchemeHandler::MapSchemeHandler(const MapTileSource &tiles, std::unique_ptr<MbTilesFile> mbtiles, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_tiles(tiles)
{
    // The page is compiled into a static library, whose resources are only
    // linked in when something asks for them by name.
    Q_INIT_RESOURCE(map);
    m_reader = new TileReader(std::move(mbtiles));
    m_reader->moveToThread(&m_thread);
    // The reader has no parent to delete it; the end of its thread does so instead.
    connect(&m_thread, &QThread::finished, m_reader, &QObject::deleteLater);
    // Both connections are of the automatic kind: the reader lives on another thread, so the calls
    // are queued, read runs on m_thread and tileRead on the handler's thread.
    connect(this, &MapSchemeHandler::tileWanted, m_reader, &TileReader::read);
    connect(m_reader, &TileReader::done, this, &MapSchemeHandler::tileRead);
    m_thread.setObjectName(QStringLiteral("map tiles"));
    m_thread.start();
}

MapSchemeHandler::~MapSchemeHandler()
{
    m_thread.quit();
    // A QThread must not be destroyed while it runs, so the destructor blocks here until a read in
    // progress has ended.
    m_thread.wait();
}

QByteArray MapSchemeHandler::page() const
{
    QByteArray page = contentOf(":/map/map.html");
    // The origin is checked to be a plain scheme, host and port
    // (MapTileSource::isUsableAddress): nothing else reaches the policy.
    const QByteArray origin = m_tiles.mbtilesPath.isEmpty() ? m_tiles.imageOrigin().toLatin1() : QByteArray();
    // With an MBTiles file the tiles come through this handler, so the placeholder is replaced by
    // nothing and the policy names no outside origin.
    return page.replace("@IMAGE_SOURCES@", origin);
}

void MapSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != QLatin1String(MapScheme::kHost) || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path();
    if (path == u"/map.html")
        return reply(job, "text/html", page());
    if (path.startsWith(u"/tiles/"))
        return answerTile(job, path);
    for (const Asset &asset : kAssets) {
        if (path != QLatin1String(asset.path))
            continue;
        const QByteArray content = contentOf(asset.file);
        // Leaving the loop leads to the UrlNotFound below, so a listed file that is missing on
        // disk is answered like an unknown path.
        if (content.isEmpty())
            break;
        return reply(job, asset.mimeType, content);
    }
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

void MapSchemeHandler::answerTile(QWebEngineUrlRequestJob *job, const QString &path)
{
    // The digit limits keep toInt within range: eight digits make at most 99999999, which fits an
    // int. "/tiles/12/3370/1552" gives zoom 12, x 3370 and y 1552; a sign, a suffix or a fourth
    // part fails to match.
    static const QRegularExpression tile(QStringLiteral("^/tiles/([0-9]{1,2})/([0-9]{1,8})/([0-9]{1,8})$"));
    const QRegularExpressionMatch m = tile.match(path);
    if (!m.hasMatch() || m_tiles.mbtilesPath.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const quint64 request = ++m_next;
    // Filed before the signal goes out, so that the answer finds its job. The QPointer turns null
    // if the job is deleted in the meantime.
    m_waiting.insert(request, job);
    emit tileWanted(request, m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Takes the entry out even when the job is gone, so m_waiting holds just the requests still being
// read.
void MapSchemeHandler::tileRead(quint64 request, const QByteArray &bytes, const QByteArray &mimeType)
{
    // The engine drops a request the page no longer needs.
    const QPointer<QWebEngineUrlRequestJob> job = m_waiting.take(request);
    if (!job)
        return;
    if (bytes.isEmpty())
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    else
        reply(job, mimeType, bytes);
}

#include "mapschemehandler.moc"
