#pragma once

#include <QString>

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
};
