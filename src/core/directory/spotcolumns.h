#pragma once

#include <QString>

// The columns a list of spots is shown and written out with, in order: the
// result column each takes its text from, its title, and its width on screen
// in pixels.
struct SpotColumn {
    const char *field;
    const char16_t *title;
    int width;
};

inline constexpr SpotColumn kSpotColumns[] = {
    {"reservoir", u"水域名称", 88}, {"scale", u"钓场规模", 69},  {"manage", u"管理单位", 205},
    {"address", u"具体地址", 187},  {"connect", u"联系人", 88},    {"phone", u"联系电话", 88},
    {"yq", u"鱼情", 71},            {"add_time", u"加入时间", 88}, {"bz", u"备注", 200},
};
