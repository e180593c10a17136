/*
 * Keeps a map in step with the spot list and the grid. A finished list marks the page stale; once
 * visible, readPositions reads the positions in a job and pinsRead takes over the resulting
 * SpotPins. Markers are then worked out by askMarkers for the last reported view, again each time
 * the view moves. The web page, the pins and the view become available in no fixed order, so the
 * drawing methods return early when something is lacking and are called again when it arrives.
 * Widgets are touched on the window's thread only.
 */
#include "gui/map/spotmappage.h"

#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/directory/listedpositions.h"
#include "core/directory/spotlist.h"
#include "core/directory/spotpositions.h"
#include "core/geo/datumconversion.h"
#include "core/jobs/job.h"
#include "gui/commandguard.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "gui/map/mapbridge.h"
#include "gui/map/nearbyspotsdialog.h"
#include "gui/map/spotmapview.h"
#include "gui/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

SpotMapPage::SpotMapPage(ShownSpots *spots, SpotGrid *grid, DirectorySession *session, QWidget *parent)
    : QWidget(parent), m_spots(spots), m_grid(grid), m_session(session)
{
    setObjectName(QStringLiteral("spotMapPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("spotMapSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(m_summary);
    m_map = new SpotMapView(SpotMapView::Mode::Spots, this);
    m_map->setObjectName(QStringLiteral("spotMap"));
    layout->addWidget(m_map, 1);

    m_showMap = new QAction(QStringLiteral("显示地图"), this);
    m_showMap->setObjectName(QStringLiteral("showMapAction"));
    connect(m_showMap, &QAction::triggered, this, &SpotMapPage::showRequested);
    m_showOnMap = new QAction(QStringLiteral("在地图上显示"), this);
    m_showOnMap->setObjectName(QStringLiteral("showOnMapAction"));
    m_showOnMap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_showOnMap->setShortcutVisibleInContextMenu(true);
    // Asks for the page first and centres afterwards. If pins or map aren't ready yet, showCurrent
    // does nothing and pinsRead draws the pin later.
    connect(m_showOnMap, &QAction::triggered, this, [this] {
        CommandGuard::run([this] {
            emit showRequested();
            showCurrent(true);
        });
    });

    m_nearby = new QAction(QStringLiteral("附近的钓场…"), this);
    m_nearby->setObjectName(QStringLiteral("nearbySpotsAction"));
    connect(m_nearby, &QAction::triggered, this, [this] { CommandGuard::run([this] { findNearby(); }); });
    // Keeps the click in WGS-84 for findNearby. The longitude is brought back into -180 to 180
    // first, since the map can be panned past the date line.
    connect(m_map, &SpotMapView::pointClicked, this, [this](double latitude, double longitude) {
        if (const std::optional<GeoPosition> at = GeoPosition::fromDegrees(std::remainder(longitude, 360.0), latitude))
            m_clicked = DatumConversion::convert(*at, m_map->datum(), GeoDatum::Wgs84);
    });

    connect(&m_spots->list(), &ShownList::finished, this, [this] { listChanged(); });
    // Row changes are passed over while the page is hidden; showEvent catches up with the current
    // row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (isVisible())
            showCurrent(true);
    });
    // Pins read while the page was still loading were counted in the summary but not drawn, so
    // they go through pinsRead once more.
    connect(m_map, &SpotMapView::ready, this, [this] {
        if (m_pins)
            pinsRead(m_pins, m_grid->spotModel()->rowCount());
    });
    connect(m_map, &SpotMapView::viewMoved, this, [this](const SpotPins::View &view) {
        // Remembered so that markers can also be worked out when new pins arrive without the map
        // having moved.
        m_view = view;
        askMarkers();
    });
    connect(m_map, &SpotMapView::spotChosen, this, [this](const QString &spot) {
        CommandGuard::run([&] { chooseSpot(spot); });
    });
    // The texts are looked up in the grid's model when a description is asked for. A spot that
    // isn't in the list gives an empty map.
    m_map->setDescribe([this](const QString &spot) {
        const int row = rowOf(spot.toLongLong());
        if (row < 0)
            return QVariantMap();
        const SpotListModel *model = m_grid->spotModel();
        return QVariantMap{{QStringLiteral("name"), model->text(row, SpotList::kNameColumn)},
                           {QStringLiteral("scale"), model->text(row, QStringLiteral("scale"))},
                           {QStringLiteral("fish"), model->text(row, QStringLiteral("yq"))},
                           {QStringLiteral("address"), model->text(row, SpotList::kAddressColumn)}};
    });
}

SpotMapPage::~SpotMapPage() = default;

void SpotMapPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    CommandGuard::run([this] {
        // m_stale starts out true, so the first showing reads the positions; later ones only
        // centre the current pin unless the list has changed.
        if (m_stale)
            readPositions();
        else
            showCurrent(true);
    });
}

void SpotMapPage::listChanged()
{
    m_stale = true;
    if (isVisible())
        CommandGuard::run([this] { readPositions(); });
}

void SpotMapPage::readPositions()
{
    Connection *connection = m_session->connection();
    // Returns with m_stale still true, so the next finished list or the next showing of the page
    // tries again.
    if (!connection || m_spots->isLoading())
        return; // read once the list is complete
    m_stale = false;
    delete m_reading; // the list it read for is gone
    ConnectionSettings settings = connection->settings();
    settings.readOnly = true;
    // The job works on this copy of the rows, so the grid can take up another list while it runs.
    const RowSet rows = m_grid->spotModel()->rows();
    const GeoDatum datum = m_map->datum();
    m_summary->setText(QStringLiteral("正在读取列表中钓场的位置……"));
    m_reading = new Job(QStringLiteral("正在读取钓场的位置……"), Job::FileUse::Reads, this);
    m_reading->setUnfinished(QStringLiteral("读取钓场的位置"));
    connect(m_reading, &Job::failed, this, [this](const QString &message) {
        m_summary->setText(QStringLiteral("没有读到钓场的位置。"));
        MessageBox::critical(window(), message);
    });
    connect(m_reading, &Job::cancelled, this, [this] {
        // Set back because the list's positions are still unread; without it, showing the page
        // again would not start a new job.
        m_stale = true;
        m_summary->setText(QStringLiteral("已取消读取钓场的位置。再次打开本页时重新读取。"));
    });
    // Title and SQL together identify the list. The separator keeps the two parts distinct:
    // without it, "ab" with "c" and "a" with "bc" would give the same string.
    const QString list = m_spots->title() + QChar(0x1f) + m_spots->request().sql;
    m_reading->run(
        [settings, rows, datum](const Job::Control &control) {
            Connection reader(settings);
            reader.setStopCheck([&] { return control.isCancelled(); });
            return std::make_shared<const SpotPins>(ListedPositions::read(reader, rows), datum);
        },
        [this, listed = rows.rowCount(), list](const std::shared_ptr<const SpotPins> &pins) {
            // A new list is shown whole; the same list read again after a
            // change stays where the user looks.
            if (list != m_pinnedList)
                m_fitWanted = true;
            m_pinnedList = list;
            // Set before pinsRead is called, because askMarkers and showCurrent work from the
            // member and not from the argument.
            m_pins = pins;
            pinsRead(pins, listed);
        });
}

// Reports the count and, if the map is ready, draws. It can run twice for the same pins: when they
// are read and again when the page becomes ready.
void SpotMapPage::pinsRead(std::shared_ptr<const SpotPins> pins, int listed)
{
    m_summary->setText(pins->size() == 0
                           ? QStringLiteral("本列表 %1 处钓场都还没有经纬度：可在“修改”中填写经度和纬度，"
                                            "或用“导入…”读入带经纬度的文件。")
                                 .arg(listed)
                           : QStringLiteral("地图上标出本列表中有经纬度的 %1 处钓场（共 %2 处）。")
                                 .arg(pins->size())
                                 .arg(listed));
    emit pinsShown(int(pins->size()));
    if (!m_map->isReady())
        return; // shown once the page is
    // The wish to fit outlives a map that isn't ready and a list without pins, whose bounds would
    // be of no use.
    if (m_fitWanted && pins->size() > 0) {
        // The view that follows brings its markers.
        m_fitWanted = false;
        const SpotPins::Box &box = pins->bounds();
        m_map->fitTo(box.west, box.south, box.east, box.north);
    }
    askMarkers();
    // Doesn't centre, so the view just fitted, or the one the user has chosen, stays where it is.
    showCurrent(false);
}

void SpotMapPage::askMarkers()
{
    if (!m_pins || !m_view || !m_map->isReady())
        return;
    // Off the window's thread: a view of a million spots scans them all.
    const quint64 asked = ++m_markersAsked;
    QPointer<SpotMapPage> self(this);
    // The worker holds its own share of the pins and a copy of the view, so a new list can replace
    // m_pins meanwhile. It passes self along without using the page, which belongs to the window's
    // thread.
    QThreadPool::globalInstance()->start([self, asked, pins = m_pins, view = *m_view] {
        QList<SpotPins::Marker> markers = pins->markers(view);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, asked, pins, markers = std::move(markers)] {
                if (!self || asked != self->m_markersAsked || pins != self->m_pins)
                    return; // a newer view, or another list
                self->m_map->showMarkers(MapBridge::markerList(markers, [&](const SpotPins::Marker &m) {
                    return self->m_grid->spotModel()->text(self->rowOf(m.spot), SpotList::kNameColumn);
                }));
                emit self->markersShown(int(markers.size()));
            },
            Qt::QueuedConnection);
    });
}

// Finds the row by the remembered place first and by a scan of the list second. If the pins say
// row 12 but that cell now holds another id, the scan still finds the spot in row 40, or gives -1.
int SpotMapPage::rowOf(qint64 key) const
{
    const RowSet &rows = m_grid->spotModel()->rows();
    const int idColumn = rows.columnIndex(SpotList::kIdColumn);
    // Text that is empty or no number becomes 0 in toLongLong, so callers can pass it on unchecked
    // and get -1.
    if (idColumn < 0 || key <= 0)
        return -1;
    const QByteArray id = QByteArray::number(key);
    // Where the list held it when its pins were made, unless the grid shows
    // another list meanwhile.
    if (const int row = m_pins ? m_pins->rowOf(key) : -1; row >= 0 && row < rows.rowCount() && rows.cell(row, idColumn) == id)
        return row;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.cell(row, idColumn) == id)
            return row;
    return -1;
}

void SpotMapPage::showCurrent(bool centre)
{
    if (!m_pins || !m_map->isReady())
        return;
    const QString spot = m_grid->currentText(SpotList::kIdColumn);
    // Without a current spot, or when it has no position, the map is still told, with no pin.
    m_map->showCurrent(spot, spot.isEmpty() ? std::nullopt : m_pins->pinOf(spot.toLongLong()), centre);
}

// The centre is the current spot's stored position, else the last point clicked on the map, else
// nothing, and then the dialog waits for coordinates to be typed.
void SpotMapPage::findNearby()
{
    m_session->checkFile();
    const QString spot = m_grid->currentText(SpotList::kIdColumn);
    Connection *connection = m_session->connection();
    std::optional<GeoPosition> centre =
        spot.isEmpty() || !connection ? std::nullopt : SpotPositions::read(*connection, spot);
    if (!centre)
        centre = m_clicked;
    NearbySpotsDialog dialog(m_session, centre, window());
    connect(&dialog, &NearbySpotsDialog::spotChosen, this, &SpotMapPage::spotWanted);
    // With a centre known the search is started before the dialog opens; find only launches the
    // job, so exec follows without waiting for the result.
    if (centre)
        dialog.find();
    dialog.exec();
}

void SpotMapPage::chooseSpot(const QString &spot)
{
    const int row = rowOf(spot.toLongLong());
    // A spot no longer in the list is ignored. Otherwise a change of the current row comes back
    // through currentRowChanged, which centres the pin.
    if (row >= 0)
        m_grid->makeRowCurrent(row);
}
