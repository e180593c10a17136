#pragma once

#include "gui/dialogs/directoryeditor.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The region editor: adds a region under a parent chosen by name, or renames
// and moves one region. It stays open after saving, so that several regions
// can be added in a row; after each save it calls the caller's after-save
// step (which runs the region list again).
class RegionEditor : public DirectoryEditor {
    Q_OBJECT
public:
    RegionEditor(Mode mode, DirectoryStore &store, QWidget *parent = nullptr);

    // Add mode: the parent box's starting text.
    void setParentText(const QString &parentName);
    // Modify mode: the region to change, its parent's name and its own.
    void setRegion(const QString &regionId, const QString &parentName, const QString &name);

    QGroupBox *fieldsGroup = nullptr;
    QLabel *parentLabel = nullptr;
    QComboBox *parentBox = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *nameEdit = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

public slots:
    void save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_regionId;
};
