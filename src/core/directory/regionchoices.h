#pragma once

#include "core/directory/regionforest.h"

#include <QHash>
#include <QList>
#include <QString>

// One entry of an editor's region box: the region's key, its parent's key as
// stored, its name, and the text the entry shows.
struct RegionChoice {
    QString id;
    QString parentId;
    QString name;
    // The name itself when no other region has it. Regions that share a
    // name show where they are, so that each entry can be told apart:
    // "开发区（黄石市）"; the place grows (the whole way from the top, then
    // a count among regions that are still alike) until every entry's text is
    // unique and differs from every region's name.
    QString label;
};

// The regions an editor offers, one entry each in row order, and what a text
// typed into its box names. Places are worked out as the tree shows them (a
// region whose parent key matches no region is at the top level).
class RegionChoices {
public:
    RegionChoices() = default;
    explicit RegionChoices(const QList<RegionRow> &regions);

    const QList<RegionChoice> &entries() const { return m_entries; }
    // The entry of the region with that key; -1 when there is none.
    int indexOfId(const QString &id) const { return m_forest.rowOf(id); }

    struct Match {
        enum class Status {
            One,     // `entry` is the region named
            Several, // more than one region has that name
            None,    // no region has that name or entry text
        };
        Status status = Status::None;
        int entry = -1;
    };
    // A text is compared with the regions' names first; only a text that is
    // no region's name is compared with the entries' texts.
    Match match(const QString &text) const;

private:
    QList<RegionChoice> m_entries;
    QHash<QString, QList<int>> m_entriesByName;
    QHash<QString, int> m_entryByLabel;
    // Entries are in row order: an entry's index is its region's row.
    RegionForest m_forest;
};
