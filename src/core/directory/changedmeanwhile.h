#pragma once

#include "core/directory/directorystore.h"

#include <QList>
#include <QString>

// What another window or program changed in a row while an editor had it
// open: the fields whose stored text is no longer what the editor loaded,
// and the question put to the user before anything is written over them.
namespace ChangedMeanwhile {

struct FieldChange {
    QString title;  // as the editor labels the field
    QString loaded; // what the editor loaded
    QString stored; // what is stored now
};

// The spot's fields in the editor's order; the region by name (and key
// where two regions share the name).
QList<FieldChange> ofSpot(const DirectoryStore::StoredSpot &loaded, const DirectoryStore::StoredSpot &stored);
// The region's name and its parent, the parent by name (none for a region at
// the top of the tree).
QList<FieldChange> ofRegion(const RegionRow &loaded, const QString &loadedParentName, const RegionRow &stored,
                            const QString &storedParentName);

// The question: which fields changed, from what to what (each value cut
// short, on one line), and what each answer does. `what` is "钓场" or "区域".
QString question(const QString &what, const QList<FieldChange> &changes);

} // namespace ChangedMeanwhile
