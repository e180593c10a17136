#pragma once

#include "core/directory/spotfields.h"

#include <QString>

// The fields of a spot a file's column can fill, in the order of the
// exported file's columns (the nine of the grid, then the region).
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
};

inline constexpr int kImportFieldCount = 10;

// The member of SpotFields each field fills, in the order above; none for
// the date added, which an imported row keeps beside its fields.
inline constexpr QString SpotFields::*kImportFieldMembers[kImportFieldCount] = {
    &SpotFields::name,    &SpotFields::scale,         &SpotFields::managingBody, &SpotFields::address,
    &SpotFields::contact, &SpotFields::phone,         &SpotFields::fishSituation, nullptr,
    &SpotFields::remarks, &SpotFields::region,
};

// The field's title as the export writes it ("水域名称" ... "所属区域"), and
// "不导入" for None.
QString importFieldTitle(ImportField field);
