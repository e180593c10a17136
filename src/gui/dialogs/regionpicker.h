#pragma once

#include "core/directory/regionchoices.h"

class QComboBox;

// An editor's region box: an editable combo box whose entries carry their
// region's key. Picking an entry picks its region, whatever its text; a
// typed text names a region as RegionChoices matches it.
class RegionPicker {
public:
    explicit RegionPicker(QComboBox *box) : m_box(box) {}

    // The region the box opens with. The box shows `name` until it is filled,
    // and keeps showing it when that key is not among the regions then.
    void start(const QString &regionId, const QString &name);
    // Picks the region with that key among the entries, or shows `name`
    // when it is not among them (or the box is not filled yet).
    void pick(const QString &regionId, const QString &name);
    // Fills the entries, in row order. The region picked so far stays
    // picked where it is still there; otherwise the text stays as it is.
    void fill(const QList<RegionRow> &regions);

    struct Picked {
        RegionChoices::Match::Status status = RegionChoices::Match::Status::None;
        // The region's key when one region is picked.
        QString regionId;
    };
    // The region the box names now.
    Picked picked() const;

private:
    // The entry whose text the box shows, picked from the list; -1 when the
    // text was typed.
    int pickedEntry() const;

    QComboBox *m_box;
    RegionChoices m_choices;
    QString m_startId;
    bool m_filled = false;
};
