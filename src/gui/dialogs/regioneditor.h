#pragma once

#include "gui/dialogs/directoryeditor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The region editor: adds a region under the parent picked in its parent box,
// or renames and moves one region. It stays open after saving, so that
// several regions can be added in a row; after each save it calls the
// caller's after-save step (which runs the region list again).
class RegionEditor : public DirectoryEditor {
    Q_OBJECT
public:
    RegionEditor(Mode mode, DirectorySession &session, QWidget *parent = nullptr);

    // Modify mode: the region to change as it was read (its key, stored
    // parent key and name), and the parent the box opens with (the one it
    // hangs under in the tree; none at the top).
    void setRegion(const RegionRow &region, const QString &parentId, const QString &parentName);

    // After a save: the region added (add mode), or the region as it was
    // stored just before the save and as the save wrote it (modify mode).
    const RegionRow &added() const { return m_added; }
    const RegionRow &savedOver() const { return m_savedOver; }
    RegionRow saved() const { return m_loaded.row; }

    QLabel *parentLabel = nullptr;
    QComboBox *parentBox = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *nameEdit = nullptr;
    QPushButton *okButton = nullptr;

private:
    void prepare(const QList<RegionRow> &regions) override;
    void save(const QString &parentId) override;
    // Saves a change of the region; false when nothing was written.
    bool update(const QString &name, const QString &parentId);

    QString m_regionId;
    // The region as loaded (modify mode), with its parent's name then: a save
    // writes only over a row that still holds it; after each save, as saved.
    struct Loaded {
        RegionRow row;
        QString parentName;
    };
    Loaded m_loaded;
    RegionRow m_added;
    RegionRow m_savedOver;
};
