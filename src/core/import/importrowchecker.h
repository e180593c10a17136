#pragma once

#include "core/geo/coordinatetext.h"
#include "core/import/columnmapping.h"
#include "core/import/existingspots.h"
#include "core/import/importedrow.h"
#include "core/import/regionresolver.h"
#include "core/import/sheetrow.h"

#include <QDate>

#include <functional>
#include <optional>

// Checks the rows of an imported file the way the spot editor checks what is
// typed, in its order: a total or a note below the table first (NotASpot),
// then the row's own fault from the reader, then the editor's required
// fields (SpotRules; blanks count, but not around the name, which is stored
// without them), then its position (optional; a cell of both, or the two
// columns; a map link is converted to WGS-84), then the region.
// A row that passes is New, or a Duplicate when its region already has a
// spot of that name, or MissingRegion when its region is not in the
// directory (Invalid when a name the directory lacks is empty, since no
// region can be made of it).
//
// Where the region holds several spots of the row's name, the row is the
// one whose every stored field it gives (an exported row finds its own
// spot); when none is, it is a Duplicate of none, and says why.
//
// The region comes from the row's region column, resolved by RegionResolver;
// when the cell is empty (or there is no such column) the default region is
// used, if the caller set one. A name several regions share makes the row
// Invalid with a message that asks for the path and shows the candidates'.
//
// The checker holds no rows: check each as it is read and count with
// ImportCounts, so memory stays bounded however long the file.
class ImportRowChecker {
public:
    // The stored spots of that name in that region. It may put the stored
    // spots' whole name in place of a name a workbook cell cut
    // (ExistingSpots::named).
    using SpotFinder = std::function<QList<StoredSpot>(const QString &regionId, QString &name)>;

    ImportRowChecker(const ColumnMapping &mapping, const RegionResolver &regions, SpotFinder findSpot,
                     const QDate &today);

    // The region for rows that name none; empty for none.
    void setDefaultRegion(const QString &regionId) { m_defaultRegionId = regionId; }
    // What a row's empty 钓场规模, 鱼情 or 具体地址 is taken as (empty: left
    // empty, and the row is Invalid), one value for all rows: for a file
    // that lacks them (a GPS receiver's waypoints have a name alone).
    void setFillIns(const SpotFields &fillIns) { m_fillIns = fillIns; }

    ImportedRow check(const SheetRow &row);

    // Why a row is NotASpot: a total, a note below the table.
    static QString totalMessage() { return QStringLiteral("不是钓场：合计行。"); }
    static QString noteMessage() { return QStringLiteral("不是钓场：表格下方的说明。"); }
    // Several spots of the row's name, none of which the row gives exactly.
    static QString ambiguousNamesakeMessage(qsizetype count, const QString &name);

private:
    QString ambiguousMessage(const QString &text, const RegionMatch &match) const;
    // The position a row's cells give: its 经纬度 cell, else its 经度 and
    // 纬度 cells.
    PositionReading readPosition(const QStringList &cells) const;
    void matchStored(ImportedRow &checked) const;

    ColumnMapping m_mapping;
    const RegionResolver &m_regions;
    SpotFinder m_findSpot;
    QDate m_today;
    QString m_defaultRegionId;
    SpotFields m_fillIns;
    // Rows of a file mostly name the region the row before named.
    std::optional<QString> m_lastRegionText;
    RegionMatch m_lastRegion;
};
