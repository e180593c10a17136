/*
 * Finds the region path for an exported row, either straight from a region key or by way of the
 * spot's key. Both ways end in pathOf, which keeps the UTF-8 text in m_paths; the views handed out
 * point into those entries, which are not changed or removed while the object lives. The spot
 * table is loaded by the first pathOfSpot call and not read again.
 */
#include "core/transfer/spotregions.h"

#include "core/database/statement.h"
#include "core/directory/directorystore.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Keys are integers; anything else names no region and no spot.
constexpr qint64 kNoKey = std::numeric_limits<qint64>::min();

qint64 keyOf(QByteArrayView text)
{
    qint64 key = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
    // The whole text must be a number: "12a" stops at the "a" and gives kNoKey, not 12.
    return error == std::errc() && end == text.data() + text.size() && !text.isEmpty() ? key : kNoKey;
}

} // namespace

SpotRegions::SpotRegions(Connection &connection)
    : m_connection(connection), m_resolver(DirectoryStore(&connection).regionRows())
{
}

QByteArrayView SpotRegions::pathOf(qint64 regionId)
{
    if (regionId == kNoKey)
        return {};
    auto found = m_paths.constFind(regionId);
    if (found == m_paths.constEnd())
        found = m_paths.insert(regionId, m_resolver.pathOf(QString::number(regionId)).toUtf8());
    return *found;
}

QByteArrayView SpotRegions::pathOfRegion(QByteArrayView regionId)
{
    return pathOf(keyOf(regionId));
}

QByteArrayView SpotRegions::pathOfSpot(QByteArrayView spotId)
{
    if (!m_spotRegionsRead)
        readSpotRegions();
    const qint64 spot = keyOf(spotId);
    // Lists mostly come in key order: the entry after the last one found is
    // tried before a search.
    std::size_t at = m_lastFound + 1;
    // m_lastFound starts at the largest size_t, so adding 1 wraps to 0 and the first lookup tries
    // the first entry.
    if (at >= m_spotRegions.size() || m_spotRegions[at].spot != spot) {
        at = std::size_t(std::lower_bound(m_spotRegions.begin(), m_spotRegions.end(), spot,
                                          [](const SpotRegion &entry, qint64 key) { return entry.spot < key; })
                         - m_spotRegions.begin());
        if (at >= m_spotRegions.size() || m_spotRegions[at].spot != spot)
            return {};
    }
    m_lastFound = at;
    return pathOf(m_spotRegions[at].region);
}

void SpotRegions::readSpotRegions()
{
    m_spotRegionsRead = true;
    // Counted first, so that the keys take one block of the size they need.
    Statement count(m_connection, QStringLiteral("select count(*) from fish"));
    // kNoKey is the lowest qint64; without the clamp to 0 it would turn into a huge size.
    if (count.next())
        m_spotRegions.reserve(std::size_t(std::max<qint64>(keyOf(count.row().cell(0)), 0)));
    Statement statement(m_connection, QStringLiteral("select id, qyid from fish"));
    while (statement.next())
        m_spotRegions.push_back({keyOf(statement.row().cell(0)), keyOf(statement.row().cell(1))});
    // The query promises no order, and pathOfSpot's binary search needs one.
    std::sort(m_spotRegions.begin(), m_spotRegions.end(),
              [](const SpotRegion &a, const SpotRegion &b) { return a.spot < b.spot; });
}
