/*
 * Puts a web map in a widget and relays between it and the rest of the program. Nothing of the
 * page exists until the first show event, when ensurePage builds profile, bridge, view and channel
 * in that order and loads the page. From then on calls go to the page as signals emitted on the
 * bridge, and what the page reports comes back as this widget's own signals. Start position and
 * object name are read during that build, so they must be set before it.
 */
#include "gui/map/spotmapview.h"

#include "gui/main/webpane.h"
#include "gui/map/mapbridge.h"
#include "gui/map/mapprofile.h"
#include "gui/map/mapscheme.h"

#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// The map page, its script's errors and warnings going to the log.
class MapPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override
    {
        if (level != InfoMessageLevel)
            qWarning().noquote() << "map page:" << source << line << message;
    }
};
} // namespace

SpotMapView::SpotMapView(Mode mode, QWidget *parent)
    : QWidget(parent), m_mode(mode), m_tiles(Settings::mapTiles())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    // All of China at first.
    setStart(35.0, 105.0, 4, false);
}

SpotMapView::~SpotMapView()
{
    // The page before the profile it was made with.
    delete m_view;
    // The profile is created without a parent, so no QObject parent frees it. Both pointers are
    // still null if the page was never made, and deleting null does nothing.
    delete m_profile;
}

void SpotMapView::setStart(double latitude, double longitude, int zoom, bool withPin)
{
    m_start = {{QStringLiteral("latitude"), latitude},
               {QStringLiteral("longitude"), longitude},
               {QStringLiteral("zoom"), zoom},
               {QStringLiteral("hasStart"), withPin}};
}

void SpotMapView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensurePage();
}

void SpotMapView::ensurePage()
{
    // Later show events stop here once the view exists. With the engine disabled the view stays
    // null, so the next show checks again.
    if (m_view || !WebPane::isEngineEnabled())
        return;
    m_profile = new MapProfile(m_tiles);
    QVariantMap config = m_profile->tileConfig();
    // Start values replace tile settings of the same key.
    config.insert(m_start);
    config.insert(QStringLiteral("pick"), m_mode == Mode::Pick);
    m_bridge = new MapBridge(config, this);
    // m_describe is looked up at each call, so setDescribe also works after the page is made.
    m_bridge->describeSpot = [this](const QString &spot) { return m_describe ? m_describe(spot) : QVariantMap(); };
    connect(m_bridge, &MapBridge::pageReady, this, [this] {
        m_ready = true;
        emit ready();
    });
    connect(m_bridge, &MapBridge::viewMoved, this, [this](int zoom, double west, double south, double east, double north) {
        emit viewMoved({zoom, west, south, east, north});
    });
    connect(m_bridge, &MapBridge::spotChosen, this, &SpotMapView::spotChosen);
    connect(m_bridge, &MapBridge::positionPicked, this, &SpotMapView::positionPicked);
    connect(m_bridge, &MapBridge::pointClicked, this, &SpotMapView::pointClicked);

    m_view = new QWebEngineView(this);
    m_view->setObjectName(objectName() + QStringLiteral("View"));
    // As a child of the view, the page is deleted with it, and the channel with the page.
    auto *page = new MapPage(m_profile->profile(), m_view);
    m_channel = new QWebChannel(page);
    m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
    page->setWebChannel(m_channel);
    m_view->setPage(page);
    layout()->addWidget(m_view);
    m_view->load(MapScheme::pageAddress());
}

void SpotMapView::showMarkers(const QVariantList &markers)
{
    // Markers given before the page is made are dropped, not kept for later; ready() tells when to
    // send them.
    if (m_bridge)
        emit m_bridge->markersChanged(markers);
}

void SpotMapView::showCurrent(const QString &spot, const std::optional<SpotPins::LngLat> &at, bool centre)
{
    if (!m_bridge)
        return;
    if (at)
        emit m_bridge->currentChanged(spot, at->latitude, at->longitude, centre);
    else
        emit m_bridge->currentChanged(QString(), 0, 0, false);
}

void SpotMapView::fitTo(double west, double south, double east, double north)
{
    if (m_bridge)
        emit m_bridge->fitTo(west, south, east, north);
}
