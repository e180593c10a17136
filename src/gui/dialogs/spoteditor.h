#pragma once

#include "core/directory/spotfields.h"

#include <QDialog>
#include <functional>

class DirectoryStore;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The spot editor: adds a spot under a region chosen by name, or changes one
// spot. It saves through the store and then calls the caller's after-save
// step (which runs the caller's list again); in add mode "继续添加" keeps it
// open for the next spot.
class SpotEditor : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

    SpotEditor(Mode mode, DirectoryStore &store, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Add mode: the region box's starting text.
    void setRegionText(const QString &region);
    // Modify mode: the spot to change and its current values.
    void setSpot(const QString &spotId, const SpotFields &values);
    // Runs after every successful save. A failure it throws is not a failed
    // save: it reaches the default error display.
    void setAfterSave(std::function<void()> step) { m_afterSave = std::move(step); }

    SpotFields values() const;

    QGroupBox *fieldsGroup = nullptr;
    QLabel *regionLabel = nullptr;
    QComboBox *regionBox = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLabel *scaleLabel = nullptr;
    QComboBox *scaleBox = nullptr;
    QLabel *contactLabel = nullptr;
    QLineEdit *contactEdit = nullptr;
    QLabel *phoneLabel = nullptr;
    QLineEdit *phoneEdit = nullptr;
    QLabel *fishSituationLabel = nullptr;
    QComboBox *fishSituationBox = nullptr;
    QLabel *addressLabel = nullptr;
    QLineEdit *addressEdit = nullptr;
    QLabel *managingBodyLabel = nullptr;
    QLineEdit *managingBodyEdit = nullptr;
    QLabel *remarksLabel = nullptr;
    QLineEdit *remarksEdit = nullptr;
    QCheckBox *keepAddingCheck = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *cancelButton = nullptr;

public slots:
    void save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildInputs();
    void onShown();
    bool validate();
    bool insert(const QString &regionKey, const QString &parentName);
    bool update(const QString &regionKey);

    Mode m_mode;
    DirectoryStore &m_store;
    QString m_spotId;
    std::function<void()> m_afterSave;
};
