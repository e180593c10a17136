#include "core/directory/regionchoices.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

// Where a top-level region is.
const QString kTopLevel = QStringLiteral("顶级区域");
// A region's way from the top names at most this many regions above it;
// higher ones are left out ("…/").
constexpr int kPathLevels = 8;

QString placed(const QString &name, const QString &place)
{
    return name + QStringLiteral("（") + place + QStringLiteral("）");
}

// The places of the regions that share one name, as each labelling step
// words them.
struct Namesakes {
    QString name;
    QList<int> rows;
    QStringList parents; // the parent's name
    QStringList paths;   // the names on the way from the top
    QHash<QString, int> regionsOnPath;

    // The entries' texts at `step`: 1 the parent, 2 the way from the top,
    // 3 that with a count among the regions whose way reads the same, 4 on
    // a count among all of them, and from 5 on a number after that.
    QStringList labels(int step) const
    {
        QStringList texts;
        QHash<QString, int> seen;
        for (int i = 0; i < rows.size(); ++i) {
            const QString &path = paths[i];
            switch (step) {
            case 1:
                texts.append(placed(name, parents[i]));
                break;
            case 2:
                texts.append(placed(name, path));
                break;
            case 3:
                texts.append(regionsOnPath.value(path) > 1
                                 ? placed(name, QStringLiteral("%1，第%2个").arg(path).arg(++seen[path]))
                                 : placed(name, path));
                break;
            default:
                texts.append(placed(name, QStringLiteral("%1，第%2个").arg(path).arg(i + 1))
                             + (step > 4 ? QStringLiteral("（%1）").arg(step - 3) : QString()));
                break;
            }
        }
        return texts;
    }
};

QString wayFromTop(const RegionForest &forest, const QList<RegionRow> &regions, int row)
{
    QStringList names;
    int above = forest.parent[std::size_t(row)];
    for (; above != RegionForest::kTop && names.size() < kPathLevels; above = forest.parent[std::size_t(above)])
        names.prepend(regions[above].name);
    if (names.isEmpty())
        return kTopLevel;
    if (above != RegionForest::kTop)
        names.prepend(QStringLiteral("…"));
    return names.join(QLatin1Char('/'));
}

} // namespace

RegionChoices::RegionChoices(const QList<RegionRow> &regions) : m_forest(RegionForest::of(regions))
{
    m_entries.reserve(regions.size());
    for (int r = 0; r < regions.size(); ++r) {
        const RegionRow &region = regions[r];
        m_entries.append({region.id, region.parentId, region.name, region.name});
        m_entriesByName[region.name].append(r);
    }

    // No entry may read like a region's name or like another entry.
    const QList<QString> names = m_entriesByName.keys();
    QSet<QString> taken(names.cbegin(), names.cend());
    QList<int> groupStarts;
    for (int r = 0; r < regions.size(); ++r)
        if (m_entriesByName.value(regions[r].name).size() > 1 && m_entriesByName.value(regions[r].name).first() == r)
            groupStarts.append(r);
    if (groupStarts.isEmpty())
        return;

    for (int start : std::as_const(groupStarts)) {
        Namesakes group{regions[start].name, m_entriesByName.value(regions[start].name), {}, {}, {}};
        for (int row : std::as_const(group.rows)) {
            const int parent = m_forest.parent[std::size_t(row)];
            group.parents.append(parent == RegionForest::kTop ? kTopLevel : regions[parent].name);
            group.paths.append(wayFromTop(m_forest, regions, row));
            ++group.regionsOnPath[group.paths.last()];
        }
        for (int step = 1;; ++step) {
            const QStringList labels = group.labels(step);
            const bool usable = QSet<QString>(labels.cbegin(), labels.cend()).size() == labels.size()
                                && std::none_of(labels.cbegin(), labels.cend(),
                                                [&](const QString &label) { return taken.contains(label); });
            if (!usable)
                continue;
            for (int i = 0; i < group.rows.size(); ++i) {
                m_entries[group.rows[i]].label = labels[i];
                m_entryByLabel.insert(labels[i], group.rows[i]);
                taken.insert(labels[i]);
            }
            break;
        }
    }
}

RegionChoices::Match RegionChoices::match(const QString &text) const
{
    const QList<int> named = m_entriesByName.value(text);
    if (named.size() == 1)
        return {Match::Status::One, named.first()};
    if (named.size() > 1)
        return {Match::Status::Several, -1};
    const int labelled = m_entryByLabel.value(text, -1);
    return labelled >= 0 ? Match{Match::Status::One, labelled} : Match{};
}
