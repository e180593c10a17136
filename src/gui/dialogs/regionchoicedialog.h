#pragma once

#include "gui/dialogs/regionpicker.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// Asks for a region among `regions` (the region editors' box: pick or type
// a name): where restored entries go whose own region is gone. With
// `topAllowed`, an empty box stands for the top of the tree.
class RegionChoiceDialog : public QDialog {
    Q_OBJECT
public:
    RegionChoiceDialog(const QString &question, const QList<RegionRow> &regions, bool topAllowed,
                       QWidget *parent = nullptr);

    // The region chosen once accepted: its key, empty for the top.
    QString chosen() const { return m_chosen; }

    QLabel *questionLabel = nullptr;
    QComboBox *regionBox = nullptr;
    QPushButton *okButton = nullptr;

public slots:
    void accept() override;

private:
    RegionPicker m_picker{nullptr};
    bool m_topAllowed;
    QString m_chosen;
};
