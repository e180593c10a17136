/*
 * Turns the list's rows into numeric keys first; how many keys there are then picks one of two
 * ways to their positions. A long list is looked up in a map of every position, a shorter one asks
 * the table in batches. Both ways give a pin the index of its list row, so the result belongs to
 * the very RowSet that was passed in.
 */
#include "core/directory/listedpositions.h"

#include "core/database/rowset.h"
#include "core/database/statement.h"
#include "core/directory/spotlist.h"
#include "core/directory/spotpositions.h"

#include <QHash>

#include <charconv>

namespace ListedPositions {

namespace {
// The engine takes at most 999 parameters a statement.
constexpr int kKeysPerStatement = 500;

// The whole text has to be one decimal number that fits 64 bits: "12" is a key, while "", "12a"
// and " 12" are none, and their rows get no pin.
std::optional<qint64> keyOf(QByteArrayView text)
{
    qint64 key = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
    if (text.isEmpty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return key;
}
} // namespace

std::vector<SpotPins::Spot> read(Connection &connection, const RowSet &rows)
{
    std::vector<SpotPins::Spot> spots;
    const int idColumn = rows.columnIndex(SpotList::kIdColumn);
    if (idColumn < 0 || rows.isEmpty() || !SpotPositions::tableExists(connection))
        return spots;
    std::vector<std::pair<qint64, int>> keys; // and their rows
    keys.reserve(std::size_t(rows.rowCount()));
    for (int row = 0; row < rows.rowCount(); ++row)
        if (const std::optional<qint64> key = keyOf(rows.cell(row, idColumn)))
            keys.push_back({*key, row});

    if (keys.size() > std::size_t(kByKeyLimit)) {
        const PositionsByKey positions = PositionsByKey::read(connection);
        for (const auto &[key, row] : keys)
            if (const std::optional<GeoPosition> p = positions.of(key))
                spots.push_back({key, *p, row});
        return spots;
    }
    QHash<qint64, int> rowOf;
    // A key listed twice keeps its last row, as insert() replaces the earlier one.
    for (const auto &[key, row] : keys)
        rowOf.insert(key, row);
    // 1200 keys go out as 0-499, 500-999 and 1000-1199; the parameter names start again at k0 in
    // each batch.
    for (std::size_t from = 0; from < keys.size(); from += kKeysPerStatement) {
        const std::size_t to = std::min(keys.size(), from + kKeysPerStatement);
        QStringList marks;
        SqlParams params;
        for (std::size_t i = from; i < to; ++i) {
            marks.append(QStringLiteral(":k%1").arg(i - from));
            params.append({QStringLiteral("k%1").arg(i - from), QString::number(keys[i].first)});
        }
        Statement statement(connection,
                            QStringLiteral("select fish_id, longitude, latitude from fish_position where fish_id in (%1)")
                                .arg(marks.join(QLatin1Char(','))),
                            params);
        while (statement.next()) {
            const RowReader &row = statement.row();
            const std::optional<qint64> key = keyOf(row.cell(0));
            const std::optional<GeoPosition> p = SpotPositions::fromCells(row.cell(1), row.cell(2));
            if (key && p)
                spots.push_back({*key, *p, rowOf.value(*key, -1)});
        }
    }
    return spots;
}

} // namespace ListedPositions
