#pragma once

#include "core/directory/spotfields.h"
#include "core/import/importcounts.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

// What the user gives in an import's preview for rows that leave cells
// empty which a spot must have: one 钓场规模, 鱼情 and 具体地址 for all of
// them, and the region the rows that name none go into. A GPS receiver's
// waypoints come with a name alone. Each part shows only while rows need it
// (or it holds a value); a change is reported by `changed`, after which the
// file is checked again.
class ImportFillIns : public QWidget {
    Q_OBJECT
public:
    explicit ImportFillIns(QWidget *parent = nullptr);

    SpotFields fillIns() const;
    QString defaultRegionId() const;
    // The regions to choose from, by key and path.
    void setRegionPaths(const QList<std::pair<QString, QString>> &regionPaths);
    void showFor(const ImportCounts &counts);

    QComboBox *scaleBox = nullptr;
    QComboBox *fishSituationBox = nullptr;
    QLineEdit *addressEdit = nullptr;
    QComboBox *regionBox = nullptr;

signals:
    void changed();

private:
    QWidget *m_fields = nullptr;
    QWidget *m_region = nullptr;
};
