#include "core/import/regionresolver.h"

#include "core/directory/regionpath.h"

namespace {

// The rows among `rows` whose region's name fits `name`: exact matches when
// there are any, else matches with blanks around ignored.
template <typename Rows>
QList<int> fitting(const QList<RegionRow> &regions, const Rows &rows, const QString &name)
{
    QList<int> exact, loose;
    const QString trimmed = name.trimmed();
    for (int row : rows) {
        const QString &candidate = regions[row].name;
        if (candidate == name)
            exact.append(row);
        else if (candidate.trimmed() == trimmed)
            loose.append(row);
    }
    return exact.isEmpty() ? loose : exact;
}

} // namespace

RegionResolver::RegionResolver(const QList<RegionRow> &regions)
    : m_regions(regions), m_forest(RegionForest::of(regions))
{
    for (int r = 0; r < regions.size(); ++r)
        m_rowsByTrimmedName[regions[r].name.trimmed()].append(r);
}

RegionMatch RegionResolver::resolve(const QString &text) const
{
    RegionMatch match;
    if (text.trimmed().isEmpty())
        return match; // NotGiven
    match.names = RegionPath::split(text);

    QList<int> reached = fitting(m_regions, m_forest.topLevel, match.names.front());
    if (reached.isEmpty())
        reached = fitting(m_regions, m_rowsByTrimmedName.value(match.names.front().trimmed()), match.names.front());
    int depth = reached.isEmpty() ? 0 : 1;
    for (; depth < match.names.size() && !reached.isEmpty(); ++depth) {
        QList<int> next;
        for (int row : reached)
            next.append(fitting(m_regions, m_forest.children[std::size_t(row)], match.names[depth]));
        if (next.isEmpty())
            break;
        reached = next;
    }

    if (depth == match.names.size() && reached.size() == 1) {
        match.status = RegionMatch::Status::Found;
        match.regionId = m_regions[reached.front()].id;
    } else if (reached.size() > 1) {
        // Several regions fit as far as the path goes: where it ends, or
        // where what is missing would go, cannot be told.
        match.status = RegionMatch::Status::Ambiguous;
        for (int row : reached)
            match.candidateIds.append(m_regions[row].id);
    } else {
        match.status = RegionMatch::Status::Missing;
        if (!reached.isEmpty())
            match.existingId = m_regions[reached.front()].id;
        // Blanks around a name are the path's layout, not part of the name.
        for (const QString &name : match.names.mid(depth))
            match.missingNames.append(name.trimmed());
    }
    return match;
}

QString RegionResolver::nameOf(const QString &regionId) const
{
    const int row = m_forest.rowOf(regionId);
    return row == RegionForest::kTop ? QString() : m_regions[row].name;
}

QString RegionResolver::pathOf(const QString &regionId) const
{
    return RegionPath::join(m_forest.namesTo(m_regions, regionId));
}
