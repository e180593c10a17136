/*
 * Lets the user name a centre and a radius and lists the spots found there. Input is checked in
 * find, which starts a job with copies of what it needs; the job's result comes back to showFound,
 * which fills the tree and words the summary line. That line also carries input problems,
 * progress, failure and cancellation. At most one search is current, held in m_search, and
 * starting another deletes the one before it.
 */
#include "gui/map/nearbyspotsdialog.h"

#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/geo/geodistance.h"
#include "core/geo/positionentry.h"
#include "core/jobs/job.h"
#include "gui/commandguard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both ids are stored on column 0 of a row, out of sight, and read back from there when the row is
// activated.
enum Role { SpotIdRole = Qt::UserRole, RegionIdRole };
} // namespace

NearbySpotsDialog::NearbySpotsDialog(DirectorySession *session, const std::optional<GeoPosition> &centre,
                                     QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("nearbySpotsDialog"));
    setWindowTitle(QStringLiteral("附近的钓场"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    m_longitude = new QLineEdit(this);
    m_longitude->setObjectName(QStringLiteral("nearbyLongitudeEdit"));
    m_latitude = new QLineEdit(this);
    m_latitude->setObjectName(QStringLiteral("nearbyLatitudeEdit"));
    for (QLineEdit *edit : {m_longitude, m_latitude}) {
        edit->setToolTip(QStringLiteral("可以粘贴“30.5184, 114.3108”（纬度在前）或地图链接，两栏会一起填好"));
        // textEdited is emitted for the user's edits but not for setText, so positionEdited can
        // fill both fields without calling itself again.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { positionEdited(edit); });
    }
    if (centre) {
        m_longitude->setText(centre->longitudeText());
        m_latitude->setText(centre->latitudeText());
    }
    m_radius = new QComboBox(this);
    m_radius->setObjectName(QStringLiteral("nearbyRadiusBox"));
    // Each entry carries its radius in metres as a double: 20 km is shown as "20 公里以内" and stored
    // as 20000.0. The default is looked up by that value, so kDefaultRadiusKm has to be one of
    // kRadiiKm, or findData gives -1 and no radius is selected.
    for (int km : kRadiiKm)
        m_radius->addItem(QStringLiteral("%1 公里以内").arg(km), km * 1000.0);
    m_radius->setCurrentIndex(m_radius->findData(kDefaultRadiusKm * 1000.0));
    m_find = new QPushButton(QStringLiteral("查找"), this);
    m_find->setObjectName(QStringLiteral("nearbyFindButton"));
    // Enter in one of the coordinate fields starts the search.
    m_find->setDefault(true);
    connect(m_find, &QPushButton::clicked, this, [this] { CommandGuard::run([this] { find(); }); });
    auto *longitudeLabel = new QLabel(QStringLiteral("经度："), this);
    longitudeLabel->setBuddy(m_longitude);
    auto *latitudeLabel = new QLabel(QStringLiteral("纬度："), this);
    latitudeLabel->setBuddy(m_latitude);
    fields->addWidget(longitudeLabel, 0, 0);
    fields->addWidget(m_longitude, 0, 1);
    fields->addWidget(latitudeLabel, 0, 2);
    fields->addWidget(m_latitude, 0, 3);
    fields->addWidget(m_radius, 0, 4);
    fields->addWidget(m_find, 0, 5);
    layout->addLayout(fields);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("nearbySummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setText(centre ? QStringLiteral("点“查找”列出这一点附近的钓场。")
                              : QStringLiteral("请填写中心点的经度和纬度（可以粘贴地图链接），再点“查找”。"));
    layout->addWidget(m_summary);

    m_results = new QTreeWidget(this);
    m_results->setObjectName(QStringLiteral("nearbyResults"));
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setHeaderLabels({QStringLiteral("水域名称"), QStringLiteral("具体地址"), QStringLiteral("距离")});
    m_results->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_results->header()->setStretchLastSection(false);
    // The ids are taken from column 0 whichever column was activated. The signal goes out before
    // accept, while the dialog and its row still exist.
    connect(m_results, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        emit spotChosen(item->data(0, RegionIdRole).toString(), item->data(0, SpotIdRole).toString());
        accept();
    });
    layout->addWidget(m_results, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Looks at the text of the edited field alone, but writes both fields when a whole position is
// recognised in it. Pasting "30.5184, 114.3108" into either one leaves 114.3108 as longitude and
// 30.5184 as latitude. If nothing is recognised, what was typed stays as it is.
void NearbySpotsDialog::positionEdited(QLineEdit *edit)
{
    if (const std::optional<PositionEntry::Filled> filled = PositionEntry::fill(edit->text())) {
        m_longitude->setText(filled->longitude);
        m_latitude->setText(filled->latitude);
        if (!filled->note.isEmpty())
            m_summary->setText(filled->note);
    }
}

void NearbySpotsDialog::find()
{
    const PositionEntry::Checked checked = PositionEntry::check(m_longitude->text(), m_latitude->text());
    // Input can be valid and still hold no position; that case gets the request to fill the fields
    // in, while invalid input shows the problem reported by the check. The focus goes to the
    // latitude if that is the field named, otherwise to the longitude.
    if (!checked.isValid() || !checked.position) {
        m_summary->setText(checked.isValid() ? QStringLiteral("请先填写中心点的经度和纬度。") : checked.problem);
        (checked.field == CoordinateAxis::Latitude ? m_latitude : m_longitude)->setFocus();
        return;
    }
    Connection *connection = m_session->connection();
    if (!connection)
        return;
    m_session->checkFile();
    // m_search is a QPointer, so this deletes null, which does nothing, when the earlier job is
    // already gone.
    delete m_search; // a newer search wins
    ConnectionSettings settings = connection->settings();
    // The settings are a copy, so making them read-only leaves the session's own connection as it
    // is.
    settings.readOnly = true;
    const GeoPosition centre = *checked.position;
    const double radius = m_radius->currentData().toDouble();
    m_summary->setText(QStringLiteral("正在查找……"));
    m_search = new Job(QStringLiteral("正在查找附近的钓场……"), Job::FileUse::Reads, this);
    m_search->setUnfinished(QStringLiteral("查找附近的钓场"));
    connect(m_search, &Job::failed, this, [this](const QString &message) { m_summary->setText(message); });
    connect(m_search, &Job::cancelled, this, [this] { m_summary->setText(QStringLiteral("已取消查找。")); });
    // The first function gets its values by copy and opens its own connection, so it depends on
    // neither the widgets nor the session. Only the second one, given the result, touches the
    // dialog.
    m_search->run(
        [settings, centre, radius](const Job::Control &control) {
            Connection reader(settings);
            // Lets a cancelled job break off its query. The reference to control holds because the
            // reader is destroyed before the function returns.
            reader.setStopCheck([&] { return control.isCancelled(); });
            return NearbySpots::find(reader, centre, radius);
        },
        [this](const std::vector<NearbySpots::Found> &found) { showFound(found); });
}

// Replaces the former rows in the order given, which the summary describes as nearest first, so
// nothing here may sort them again.
void NearbySpotsDialog::showFound(const std::vector<NearbySpots::Found> &found)
{
    m_results->clear();
    QList<QTreeWidgetItem *> items;
    for (const NearbySpots::Found &spot : found) {
        auto *item = new QTreeWidgetItem({spot.name, spot.address, GeoDistance::text(spot.metres)});
        item->setData(0, SpotIdRole, spot.spotId);
        item->setData(0, RegionIdRole, spot.regionId);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    m_results->addTopLevelItems(items);
    // The name and distance columns are fitted to the new rows; the address column between them
    // stretches over what is left.
    m_results->resizeColumnToContents(0);
    m_results->resizeColumnToContents(2);
    // Reaching kMaxFound is taken to mean that there may be more, so the text then speaks of the
    // nearest ones instead of giving a total. For 3 spots within 20 km it begins "20 公里以内有 3 处钓场".
    if (found.empty())
        m_summary->setText(QStringLiteral("%1没有有经纬度的钓场。").arg(m_radius->currentText()));
    else if (found.size() >= std::size_t(NearbySpots::kMaxFound))
        m_summary->setText(QStringLiteral("%1的钓场很多，列出最近的 %2 处，由近到远；双击一行在表格中选中它。")
                               .arg(m_radius->currentText())
                               .arg(found.size()));
    else
        m_summary->setText(QStringLiteral("%1有 %2 处钓场，由近到远；双击一行在表格中选中它。")
                               .arg(m_radius->currentText())
                               .arg(found.size()));
    // Makes the first row current, so that the keyboard can go on from there.
    if (!items.isEmpty())
        m_results->setCurrentItem(items.first());
}
