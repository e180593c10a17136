#pragma once

#include "core/directory/nearbyspots.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <vector>

class DirectorySession;
class Job;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// 附近的钓场: the spots within a chosen distance of a point (the current
// spot, a point clicked on the map, or coordinates typed or pasted, in
// WGS-84), nearest first with the distance in a column. The search runs as
// a job on a read-only connection of its own; a double-click on a row makes
// that spot the grid's current row (spotChosen) and closes the dialog.
class NearbySpotsDialog : public QDialog {
    Q_OBJECT
public:
    // Distances offered, kilometres; the default is kDefaultRadiusKm.
    static constexpr int kRadiiKm[] = {1, 5, 10, 20, 50, 100, 200};
    static constexpr int kDefaultRadiusKm = 20;

    NearbySpotsDialog(DirectorySession *session, const std::optional<GeoPosition> &centre, QWidget *parent = nullptr);

    QLineEdit *longitudeEdit() const { return m_longitude; }
    QLineEdit *latitudeEdit() const { return m_latitude; }
    QComboBox *radiusBox() const { return m_radius; }
    QPushButton *findButton() const { return m_find; }
    QTreeWidget *results() const { return m_results; }
    QLabel *summary() const { return m_summary; }
    bool isSearching() const { return !m_search.isNull(); }

    // Finds the spots around what the fields hold.
    void find();

signals:
    void spotChosen(const QString &regionId, const QString &spotId);

private:
    void positionEdited(QLineEdit *edit);
    void showFound(const std::vector<NearbySpots::Found> &found);

    DirectorySession *m_session;
    QLineEdit *m_longitude;
    QLineEdit *m_latitude;
    QComboBox *m_radius;
    QPushButton *m_find;
    QLabel *m_summary;
    QTreeWidget *m_results;
    QPointer<Job> m_search;
};
