#pragma once

#include "core/import/importfield.h"
#include "core/transfer/waypoint.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A spot's fields as a waypoint's text, and back. The description holds one
// line per field that is not empty, "标题：值" under the export's titles in
// the export's order (钓场规模, 管理单位, 具体地址, 联系人, 联系电话, 鱼情,
// 加入时间, 备注, 所属区域); a value's own line breaks follow on the lines
// after it. A GPS receiver shows the text as it is, and reading the file
// back gives the fields again.
namespace WaypointText {

// A waypoint from a row of the export (ExportRows: the grid's nine columns,
// then the region's path, as UTF-8) and the spot's position. The time is the
// added date's midnight, local time.
Waypoint fromExportRow(const QList<QByteArrayView> &cells, const GeoPosition &position);

// The description for those cells (the name, cells[0], is the waypoint's
// name and left out).
QString description(const QList<QByteArrayView> &cells);

// The fields a description written so holds, by field; nothing when its
// first line is not "标题：" with one of the titles above (a description
// from another program, kept whole as a remark by the caller).
std::optional<QList<std::pair<ImportField, QString>>> fields(const QString &description);

} // namespace WaypointText
