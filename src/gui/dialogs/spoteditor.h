#pragma once

#include "core/directory/directorystore.h"
#include "gui/dialogs/directoryeditor.h"

#include <QHash>

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The spot editor: adds a spot under the region picked in its region box, or
// changes one spot. It saves through the store and then calls the caller's
// after-save step (which runs the caller's list again); in add mode "继续添加"
// keeps it open for the next spot.
class SpotEditor : public DirectoryEditor {
    Q_OBJECT
public:
    SpotEditor(Mode mode, DirectorySession &session, QWidget *parent = nullptr);

    // Modify mode: the spot to change and what is stored for it; the region
    // box opens with the spot's own region.
    void setSpot(const QString &spotId, const DirectoryStore::StoredSpot &stored);
    SpotFields values() const;
    // Add mode, after a save: the new spot's key and its region's.
    QString addedSpotId() const { return m_addedSpotId; }
    QString addedRegionId() const { return m_addedRegionId; }
    // Modify mode, after a save: the spot as it was stored just before it
    // (what the save wrote over) and as the save wrote it.
    const DirectoryStore::StoredSpot &savedOver() const { return m_savedOver; }
    const DirectoryStore::StoredSpot &saved() const { return m_loaded; }

    QComboBox *regionBox = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *nameEdit = nullptr;
    QComboBox *scaleBox = nullptr;
    QLabel *contactLabel = nullptr;
    QLineEdit *contactEdit = nullptr;
    QLineEdit *phoneEdit = nullptr;
    QComboBox *fishSituationBox = nullptr;
    QLineEdit *addressEdit = nullptr;
    // Adding: the text stored in front of what is typed (the name of the
    // picked region's parent), shown before the input.
    QLabel *managingBodyPrefix = nullptr;
    QLineEdit *managingBodyEdit = nullptr;
    QLabel *remarksLabel = nullptr;
    QLineEdit *remarksEdit = nullptr;
    // Where the spot lies, WGS-84 degrees (optional). A whole position typed
    // or pasted into either (a pair, a map link) fills both; the note says
    // how it was read, or what is wrong with what the fields hold.
    QLineEdit *longitudeEdit = nullptr;
    QLineEdit *latitudeEdit = nullptr;
    QLabel *positionNote = nullptr;
    // 在地图上选取…: a map where a click or a dragged pin sets the position.
    QPushButton *pickOnMapButton = nullptr;
    QCheckBox *keepAddingCheck = nullptr;
    QPushButton *saveButton = nullptr;

private:
    void buildInputs();
    void prepare(const QList<RegionRow> &regions) override;
    bool inputsComplete() override;
    void save(const QString &regionId) override;
    bool insert(const RegionRow &region);
    bool update(const QString &regionKey);
    // Puts what is stored now into the inputs whose field changed since
    // `was` was loaded; the user's text stays in the others.
    void takeIn(const DirectoryStore::StoredSpot &was, const DirectoryStore::StoredSpot &now);
    // Each field but the region, with the edit box that holds it (a combo
    // box's own).
    QList<std::pair<QString SpotFields::*, QLineEdit *>> fieldEdits() const;
    void showManagingBodyPrefix();
    void buildPositionInputs(QGridLayout *grid, int row);
    // A text typed or pasted into one of the two position fields.
    void positionEdited(QLineEdit *edit);
    void showPosition(const std::optional<GeoPosition> &position);
    void pickOnMap();

    // The regions the box was filled with, by key (the first of a key).
    QHash<QString, RegionRow> m_regions;
    QString m_spotId;
    QString m_addedSpotId;
    QString m_addedRegionId;
    // The spot as loaded (modify mode): a save writes only over a row that
    // still holds it; after a save, as saved.
    DirectoryStore::StoredSpot m_loaded;
    DirectoryStore::StoredSpot m_savedOver;
};
