/*
 * Turns the reason a text gave no position into the Chinese sentence for it. One switch picks the
 * text from the enum value; only the two sentences about map links also use the service's name. No
 * state is kept, so the same arguments give the same sentence whatever the order of calls.
 */
#include "core/geo/positionproblem.h"

namespace PositionProblems {

QString sentence(PositionProblem problem, const QString &service)
{
    // Without a default here, a compiler that warns of unhandled enum values can point at a
    // problem added without a sentence.
    switch (problem) {
    case PositionProblem::None:
        return {};
    case PositionProblem::NotCoordinates:
        return QStringLiteral("看不出其中的经纬度，请写成“30.5184, 114.3108”（纬度在前）或粘贴地图链接。");
    case PositionProblem::OneNumber:
        return QStringLiteral("只有一个数，请同时写上纬度和经度。");
    case PositionProblem::TooManyNumbers:
        return QStringLiteral("数太多了，只需写纬度和经度两个数。");
    case PositionProblem::LatitudeOutOfRange:
        return QStringLiteral("纬度应在 -90 到 90 之间。");
    case PositionProblem::LongitudeOutOfRange:
        return QStringLiteral("经度应在 -180 到 180 之间。");
    case PositionProblem::NoLatitude:
        return QStringLiteral("两个数都超出了 -90 到 90，其中没有纬度：纬度应在 -90 到 90 之间。");
    case PositionProblem::BothLatitudes:
        return QStringLiteral("两个数都标为纬度（N、S 或“纬度”），缺少经度。");
    case PositionProblem::BothLongitudes:
        return QStringLiteral("两个数都标为经度（E、W 或“经度”），缺少纬度。");
    case PositionProblem::MixedAxis:
        return QStringLiteral("同一个数既标为纬度又标为经度。");
    case PositionProblem::MinutesOutOfRange:
        return QStringLiteral("分和秒应小于 60。");
    case PositionProblem::BadDegreesMinutes:
        return QStringLiteral("度分秒的写法不对，应写成 30°31′06.2″N 这样：度和分为整数，只有最后一项可带小数。");
    case PositionProblem::SignWithHemisphere:
        return QStringLiteral("负号不能与 N、S、E、W（或“北纬”“西经”等）同时使用。");
    case PositionProblem::LatitudeInLongitudeField:
        return QStringLiteral("这里应填经度，写的却是纬度（N、S 或“纬度”）。");
    case PositionProblem::LongitudeInLatitudeField:
        return QStringLiteral("这里应填纬度，写的却是经度（E、W 或“经度”）。");
    case PositionProblem::OneNumberPerField:
        return QStringLiteral("这里只填一个数；要同时填写纬度和经度，请粘贴“30.5184, 114.3108”这样的一对数。");
    case PositionProblem::MissingLatitude:
        return QStringLiteral("只填了经度，还需要纬度。");
    case PositionProblem::MissingLongitude:
        return QStringLiteral("只填了纬度，还需要经度。");
    case PositionProblem::LinkWithoutCoordinates:
        // An empty service falls back to the plain word for a map, so the sentence stays whole:
        // 这个地图链接 without a name, 这个百度地图链接 with one.
        return QStringLiteral("这个%1链接中没有坐标。请在地图上选中地点后复制带坐标的链接，或直接复制坐标。")
            .arg(service.isEmpty() ? QStringLiteral("地图") : service);
    case PositionProblem::UnsupportedDatum:
        return QStringLiteral("这个%1链接中的坐标不是经纬度（例如百度的平面坐标），无法换算。")
            .arg(service.isEmpty() ? QStringLiteral("地图") : service);
    case PositionProblem::UnknownLink:
        return QStringLiteral("不认识这个网址中的坐标。可以粘贴 OpenStreetMap、谷歌地图、高德地图、百度地图或腾讯地图的链接，"
                              "也可以直接写“30.5184, 114.3108”。");
    }
    // Only a value outside the enumerators gets here, as each case returns. The result is then
    // empty as for None, which Checked::isValid() would take for no problem.
    return {};
}

} // namespace PositionProblems
