#pragma once

#include <QString>

// Why a text gives no position: each has one Chinese sentence, for the spot
// editor beside its 经度/纬度 fields and for the import's preview.
enum class PositionProblem {
    None,
    NotCoordinates,         // no numbers that read as coordinates
    OneNumber,              // one number where a pair is wanted
    TooManyNumbers,         // more than a pair
    LatitudeOutOfRange,     // the latitude is past ±90
    LongitudeOutOfRange,    // the longitude is past ±180
    NoLatitude,             // two numbers, both past ±90
    BothLatitudes,          // both marked N/S or 纬度
    BothLongitudes,         // both marked E/W or 经度
    MixedAxis,              // one number marked both ways ("纬度 114E")
    MinutesOutOfRange,      // minutes or seconds of 60 or more
    BadDegreesMinutes,      // 30.5°31′, minutes without degrees, a sign on the minutes
    SignWithHemisphere,     // "-30S": a sign and a letter
    LatitudeInLongitudeField, // "30N" where only a longitude goes
    LongitudeInLatitudeField, // "114E" where only a latitude goes
    OneNumberPerField,      // two numbers where one goes
    MissingLatitude,        // a longitude alone
    MissingLongitude,       // a latitude alone
    LinkWithoutCoordinates, // a map link that holds none (a place's page, a short link)
    UnsupportedDatum,       // coordinates of a system not converted (Baidu's Mercator metres)
    UnknownLink,            // a web address of another kind
};

namespace PositionProblems {
// The sentence, e.g. "纬度应在 -90 到 90 之间。"; `service` names the map
// service of a link ("高德地图") where the sentence mentions it. Empty for None.
QString sentence(PositionProblem problem, const QString &service = {});
} // namespace PositionProblems
