#include "core/transfer/spotexport.h"

#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/database/statement.h"
#include "core/database/transaction.h"
#include "core/directory/addeddate.h"
#include "core/directory/directorystore.h"
#include "core/directory/spotcolumns.h"
#include "core/directory/spotlist.h"
#include "core/directory/spotpositions.h"
#include "core/import/importfield.h"
#include "core/import/regionresolver.h"
#include "core/transfer/chosenrows.h"
#include "core/transfer/csvtext.h"
#include "core/transfer/partialfile.h"
#include "core/transfer/transfertarget.h"
#include "core/transfer/workbookfile.h"
#include "core/transfer/waypointtext.h"
#include "core/transfer/waypointwriter.h"
#include "core/transfer/workbooktext.h"

#include <QBuffer>
#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

namespace SpotExport {

namespace {

// Keys are integers; anything else names no region and no spot.
constexpr qint64 kNoKey = std::numeric_limits<qint64>::min();

qint64 keyOf(QByteArrayView text)
{
    qint64 key = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
    return error == std::errc() && end == text.data() + text.size() && !text.isEmpty() ? key : kNoKey;
}

// The region each exported spot lies in, as its path from the top of the
// tree (RegionPath: "湖北省/武汉市/江夏区", as the importer reads it), read
// on the connection the export runs on. A spot whose region is gone has an
// empty path.
//
// Each region's path is made once, the first time a spot of it is written.
// A list whose rows carry their region key (qyid) is served from that; one
// without it (the first list) by spot key: the spots' region keys are then
// read once, when first needed (before the list, on a server), from the small
// index on fish's region key where there is one, and kept sorted by spot key,
// 16 bytes a spot.
class SpotRegions {
public:
    explicit SpotRegions(Connection &connection)
        : m_connection(connection), m_resolver(DirectoryStore(&connection).regionRows())
    {
    }

    QByteArrayView pathOfRegion(QByteArrayView regionId) { return pathOf(keyOf(regionId)); }

    // Reads the spots' region keys, for a list without them; before the
    // list's rows come (a server's session reads one statement at a time).
    void readSpotRegions()
    {
        if (std::exchange(m_spotRegionsRead, true))
            return;
        // Counted first, so that the keys take one block of the size they need.
        Statement count(m_connection, QStringLiteral("select count(*) from fish"));
        if (count.next())
            m_spotRegions.reserve(std::size_t(std::max<qint64>(keyOf(count.row().cell(0)), 0)));
        Statement statement(m_connection, QStringLiteral("select id, qyid from fish"));
        while (statement.next())
            m_spotRegions.push_back({keyOf(statement.row().cell(0)), keyOf(statement.row().cell(1))});
        std::sort(m_spotRegions.begin(), m_spotRegions.end(),
                  [](const SpotRegion &a, const SpotRegion &b) { return a.spot < b.spot; });
    }

    QByteArrayView pathOfSpot(QByteArrayView spotId)
    {
        if (!m_spotRegionsRead)
            readSpotRegions();
        const qint64 spot = keyOf(spotId);
        // Lists mostly come in key order: the entry after the last one found
        // is tried before a search.
        std::size_t at = m_lastFound + 1;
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

private:
    struct SpotRegion {
        qint64 spot;
        qint64 region;
    };

    QByteArrayView pathOf(qint64 regionId)
    {
        if (regionId == kNoKey)
            return {};
        auto found = m_paths.constFind(regionId);
        if (found == m_paths.constEnd())
            found = m_paths.insert(regionId, m_resolver.pathOf(QString::number(regionId)).toUtf8());
        return *found;
    }

    Connection &m_connection;
    RegionResolver m_resolver;
    QHash<qint64, QByteArray> m_paths;
    std::vector<SpotRegion> m_spotRegions;
    std::size_t m_lastFound = std::size_t(-1);
    bool m_spotRegionsRead = false;
};

// The grid's nine columns, the spot's region path, then its position.
constexpr int kGridColumns = int(std::size(kSpotColumns));
constexpr int kRegionColumn = kGridColumns;
constexpr int kLongitudeColumn = int(ImportField::Longitude);
constexpr int kLatitudeColumn = int(ImportField::Latitude);
constexpr int kColumns = kExportFieldCount;
static_assert(kRegionColumn == int(ImportField::Region) && kLatitudeColumn + 1 == kColumns);
constexpr int kProgressEvery = 1000;
// The cut cells a notice names one by one.
constexpr int kListedCutCells = 10;
// The column of 加入时间.
constexpr int kAddedDateColumn = int(ImportField::AddedDate);

using WriteRow = std::function<void(const QList<QByteArrayView> &)>;
// Hands each row to be written to `writeRow` and returns the number of rows.
using EachRow = std::function<int(const WriteRow &)>;

// What a row's cells are made from beside the row itself, read on the
// export's connection in its read transaction: the regions' paths and the
// spots' positions, and the text of the row's position while it is written.
struct RowSources {
    explicit RowSources(Connection &connection) : regions(connection), positions(PositionsByKey::read(connection)) {}

    SpotRegions regions;
    const PositionsByKey positions;
    QByteArray longitude, latitude;
};

// Where a row holds the export's columns: the grid's nine (-1 for one it
// lacks), and the spot's region key or, without it, the spot's key.
struct ColumnPlaces {
    template <typename IndexOf>
    explicit ColumnPlaces(IndexOf indexOf)
    {
        for (int c = 0; c < kGridColumns; ++c)
            fieldOf[std::size_t(c)] = indexOf(QLatin1String(kSpotColumns[c].field));
        region = indexOf(QStringLiteral("qyid"));
        spot = indexOf(SpotList::kIdColumn);
    }

    // Puts a row's cells (`cellOf(i)`: its column i) in the export's
    // columns, an empty cell where it has no such column (or the spot no
    // position).
    template <typename CellOf>
    void fill(QList<QByteArrayView> &cells, RowSources &sources, CellOf cellOf) const
    {
        for (int c = 0; c < kGridColumns; ++c) {
            const int f = fieldOf[std::size_t(c)];
            cells[c] = f >= 0 ? cellOf(f) : QByteArrayView();
        }
        cells[kRegionColumn] = region >= 0 ? sources.regions.pathOfRegion(cellOf(region))
                               : spot >= 0 ? sources.regions.pathOfSpot(cellOf(spot))
                                           : QByteArrayView();
        const std::optional<GeoPosition> position =
            spot >= 0 && sources.positions.size() > 0 ? sources.positions.of(cellOf(spot)) : std::nullopt;
        sources.longitude = position ? position->longitudeText().toLatin1() : QByteArray();
        sources.latitude = position ? position->latitudeText().toLatin1() : QByteArray();
        cells[kLongitudeColumn] = sources.longitude;
        cells[kLatitudeColumn] = sources.latitude;
    }

    std::array<int, kGridColumns> fieldOf{};
    int region = -1;
    int spot = -1;
};

// Counts a row written and asks every so often whether to go on; throws
// StoppedOnRequest when `progress` says no.
void countRow(int &rows, const Progress &progress)
{
    ++rows;
    if (progress && rows % kProgressEvery == 0 && !progress(rows))
        throw StoppedOnRequest();
}

// The rows of the list's statement. The list, the regions, the spots'
// regions and their positions are read in one read transaction, so they agree however the
// directory changes meanwhile; the cells are valid during the call only.
EachRow rowsOfList(Connection &connection, const ListRequest &list, const Progress &progress)
{
    return [&connection, &list, &progress](const WriteRow &writeRow) {
        std::optional<Transaction> read; // rolled back: it only reads
        if (!connection.inTransaction())
            read.emplace(connection);
        RowSources sources(connection);
        // A server's session reads one statement at a time: the spots'
        // regions, which a list without region keys needs, come first there.
        if (connection.isServer())
            sources.regions.readSpotRegions();
        Statement statement(connection, list.textFor(connection), list.params);
        const ColumnPlaces places([&](const QString &name) { return statement.columnIndex(name); });
        QList<QByteArrayView> cells(kColumns);
        int rows = 0;
        while (statement.next()) {
            const RowReader &row = statement.row();
            places.fill(cells, sources, [&](int column) { return row.cell(column); });
            writeRow(cells);
            countRow(rows, progress);
        }
        return rows;
    };
}

// The chosen rows as they are on show, their regions read from the directory.
EachRow chosenRows(Connection &connection, const ChosenRows &chosen, const Progress &progress)
{
    return [&connection, &chosen, &progress](const WriteRow &writeRow) {
        std::optional<Transaction> read;
        if (!connection.inTransaction())
            read.emplace(connection);
        RowSources sources(connection);
        const ColumnPlaces places([&](const QString &name) { return chosen.rows.columnIndex(name); });
        QList<QByteArrayView> cells(kColumns);
        int rows = 0;
        chosen.forEachRow([&](int row) {
            places.fill(cells, sources, [&](int column) { return chosen.rows.cell(row, column); });
            writeRow(cells);
            countRow(rows, progress);
            return true;
        });
        return rows;
    };
}

void writeCsv(const EachRow &eachRow, const QString &path, Result &result)
{
    PartialFile temporary(path);
    // Written in blocks of about this size.
    constexpr qsizetype kBlock = 1 << 16;
    QByteArray block = CsvText::kByteOrderMark;
    const auto put = [&](const QByteArray &bytes) {
        block += bytes;
        if (block.size() >= kBlock)
            temporary.write(std::exchange(block, {}));
    };
    QList<QByteArray> titles;
    for (int c = 0; c < kColumns; ++c)
        titles.append(importFieldTitle(ImportField(c)).toUtf8());
    put(CsvText::line(QList<QByteArrayView>(titles.begin(), titles.end())));
    result.spots = eachRow([&](const QList<QByteArrayView> &cells) { put(CsvText::line(cells)); });
    temporary.write(block);
    temporary.moveIntoPlace();
}

// The date a stored 加入时间 is, when it is one a workbook can show (from
// 1900 on).
QDate addedDate(QByteArrayView stored)
{
    const QDate day = AddedDate::date(QString::fromUtf8(stored));
    // An invalid QDate has year 0, so unreadable text fails this test too and the caller writes it
    // as text.
    return day.year() >= 1900 ? day : QDate();
}

void writeXlsx(const EachRow &eachRow, const QString &path, const QString &title, Result &result)
{
    PartialFile temporary(path);
    WorkbookFile book(temporary.path(), path, title);
    for (int c = 0; c < kColumns; ++c) {
        const int pixels = c < kGridColumns ? kSpotColumns[c].width : c == kRegionColumn ? 200 : 90;
        book.addColumn(c, pixels / 7.0, importFieldTitle(ImportField(c)));
    }
    book.freezeTitleRow();
    int row = 0;
    result.spots = eachRow([&](const QList<QByteArrayView> &cells) {
        if (++row >= WorkbookFile::kMaxRows)
            throw DatabaseError(QStringLiteral("列表的行数超过了一个工作表能容纳的 %1 行，请导出为 CSV 文件。")
                                    .arg(WorkbookFile::kMaxRows - 1));
        for (int c = 0; c < kColumns; ++c) {
            if (cells[c].isEmpty())
                continue;
            if (c == kAddedDateColumn) {
                if (const QDate date = addedDate(cells[c]); date.isValid()) {
                    book.writeDate(row, c, date);
                    continue;
                }
            }
            // Degrees as numbers, which reading back rounds to the same units.
            if (c == kLongitudeColumn || c == kLatitudeColumn) {
                book.writeNumber(row, c, QByteArray(cells[c].data(), cells[c].size()).toDouble());
                continue;
            }
            if (!book.writeText(row, c, cells[c])) {
                if (result.cutCells.size() < kListedCutCells)
                    result.cutCells.append({row + 1, c});
                ++result.cutCellCount;
            }
        }
    });
    book.close();
    temporary.moveIntoPlace();
}

// The positioned spots as waypoints of a GPX or KML file, the others
// counted; written in blocks through the temporary file.
void writeWaypoints(const EachRow &eachRow, const QString &path, const QString &title, Result &result)
{
    PartialFile temporary(path);
    constexpr qsizetype kBlock = 1 << 16;
    QBuffer block;
    block.open(QIODevice::WriteOnly);
    const auto flush = [&] {
        temporary.write(block.data());
        block.buffer().clear();
        block.seek(0);
    };
    const std::unique_ptr<WaypointWriter> writer = WaypointWriter::create(WaypointWriter::formatFor(path), &block);
    writer->begin(title, QDateTime::currentDateTimeUtc());
    eachRow([&](const QList<QByteArrayView> &cells) {
        const std::optional<GeoPosition> position =
            SpotPositions::fromCells(cells[kLongitudeColumn], cells[kLatitudeColumn]);
        if (!position) {
            ++result.withoutPosition;
            return;
        }
        writer->write(WaypointText::fromExportRow(cells, *position));
        ++result.spots;
        if (block.size() >= kBlock)
            flush();
    });
    writer->finish();
    flush();
    temporary.moveIntoPlace();
}

} // namespace

bool isWaypointFile(const QString &path)
{
    return path.endsWith(QLatin1String(".gpx"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive);
}

QString Result::notice() const
{
    if (withoutPosition > 0)
        return QStringLiteral("列表中有 %1 处钓场没有经纬度，没有写入文件（航点必须有位置）。"
                              "可在“修改”中为它们填写经度和纬度。")
            .arg(withoutPosition);
    if (cutCellCount == 0)
        return {};
    QStringList cells;
    for (const CutCell &cut : cutCells)
        cells.append(QStringLiteral("第 %1 行“%2”").arg(cut.sheetRow).arg(importFieldTitle(ImportField(cut.column))));
    const QString more = cutCellCount > cutCells.size() ? QStringLiteral("等") : QString();
    return QStringLiteral("有 %1 个单元格的内容超过了 Excel 单元格能容纳的 %2 个字符，在工作簿中被截断：%3%4。"
                          "导出为 CSV 文件可以完整保留这些内容。")
        .arg(cutCellCount)
        .arg(WorkbookText::kMaxCellCharacters)
        .arg(cells.join(QStringLiteral("、")), more);
}

namespace {

Result writeFile(const Connection &connection, const EachRow &eachRow, const QString &path, const QString &title)
{
    TransferTarget::refuseDirectoryInUse(path, connection.settings().databasePath);
    Result result;
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        writeXlsx(eachRow, path, title, result);
    else if (isWaypointFile(path))
        writeWaypoints(eachRow, path, title, result);
    else
        writeCsv(eachRow, path, result);
    return result;
}

} // namespace

Result write(Connection &connection, const ListRequest &list, const QString &path, const QString &title,
             const Progress &progress)
{
    if (list.isEmpty())
        throw DatabaseError(QStringLiteral("没有可导出的列表。"));
    return writeFile(connection, rowsOfList(connection, list, progress), path, title);
}

Result writeRows(Connection &connection, const ChosenRows &chosen, const QString &path, const QString &title,
                 const Progress &progress)
{
    if (chosen.ranges.isEmpty())
        throw DatabaseError(QStringLiteral("没有选中要导出的钓场。"));
    return writeFile(connection, chosenRows(connection, chosen, progress), path, title);
}

} // namespace SpotExport
