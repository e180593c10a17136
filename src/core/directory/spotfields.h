#pragma once

#include "core/geo/geoposition.h"

#include <QString>

#include <optional>
#include <utility>

// What a person types about one fishing spot in the spot editor, field by
// field as the directory stores it.
struct SpotFields {
    QString region;        // the name of the region the spot lies in
    QString name;          // the water's name
    QString scale;         // 钓场规模
    QString contact;       // 联系人
    QString phone;         // 联系电话
    QString fishSituation; // 鱼情资源
    QString address;       // 具体地址
    QString managingBody;  // 管理单位
    QString remarks;       // 备注
    // Where it lies (WGS-84); nothing when that is not known. Kept in a
    // table of its own (SpotPositions).
    std::optional<GeoPosition> position;
};

// What a spot must hold to be saved, as the spot editor asks for it and an
// import checks each row, and what the user is told when it does not.
namespace SpotRules {

inline const QString kEmptyName = QStringLiteral("垂钓水域名称不能为空，请重新填写。");
inline const QString kEmptyScale = QStringLiteral("请选择钓场规模。");
inline const QString kEmptyFishSituation = QStringLiteral("请选择鱼情资源做为下次出行参考。");
inline const QString kEmptyAddress = QStringLiteral("未输入具体地址。");
// The spot's region is none the directory holds.
inline const QString kUnknownRegion = QStringLiteral("所选区域不正确或未被收录，请重新选择。");

// The first field that may not be empty (no characters at all) and is, in
// the order the editor asks for them, with what the user is told.
inline std::optional<std::pair<QString SpotFields::*, QString>> firstEmpty(const SpotFields &fields)
{
    for (const auto &[field, whenEmpty] : {std::pair(&SpotFields::name, kEmptyName),
                                           std::pair(&SpotFields::scale, kEmptyScale),
                                           std::pair(&SpotFields::fishSituation, kEmptyFishSituation),
                                           std::pair(&SpotFields::address, kEmptyAddress)})
        if ((fields.*field).isEmpty())
            return std::pair(field, whenEmpty);
    return std::nullopt;
}

} // namespace SpotRules
