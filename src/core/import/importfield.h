#pragma once

#include "core/directory/spotfields.h"

#include <QString>

// The fields of a spot a file's column can fill, in the order of the
// exported file's columns (the nine of the grid, the region, then the
// position's two), and last a cell that holds the whole position.
enum class ImportField {
    None = -1, // the column is not imported
    Name,
    Scale,
    ManagingBody,
    Address,
    Contact,
    Phone,
    FishSituation,
    AddedDate,
    Remarks,
    Region,
    Longitude, // 经度
    Latitude,  // 纬度
    Position,  // 经纬度: both in one cell, in the order its title gives
};

inline constexpr int kImportFieldCount = 13;
// The fields of the text a spot's row holds: the grid's nine and the region.
inline constexpr int kSpotTextFieldCount = 10;
// The export's columns: those and the position's two.
inline constexpr int kExportFieldCount = 12;

// The member of SpotFields each field fills, in the order above; none for
// the date added, which an imported row keeps beside its fields, and for the
// position, which is read from its cells (SpotFields::position).
inline constexpr QString SpotFields::*kImportFieldMembers[kImportFieldCount] = {
    &SpotFields::name,    &SpotFields::scale,         &SpotFields::managingBody, &SpotFields::address,
    &SpotFields::contact, &SpotFields::phone,         &SpotFields::fishSituation, nullptr,
    &SpotFields::remarks, &SpotFields::region,        nullptr,                    nullptr,
    nullptr,
};

// The field's title as the export writes it ("水域名称" ... "所属区域",
// "经度", "纬度"), "经纬度" for the whole position, and "不导入" for None.
QString importFieldTitle(ImportField field);
