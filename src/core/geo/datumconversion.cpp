#include "core/geo/datumconversion.h"

#include "core/geo/chinaregion.h"

#include <cmath>
#include <numbers>

namespace DatumConversion {

namespace {

constexpr double kPi = std::numbers::pi;
// The Krasovsky 1940 ellipsoid.
constexpr double kSemiMajorAxis = 6378245.0;
constexpr double kEccentricitySquared = 0.00669342162296594323;
// BD-09's angular factor.
constexpr double kBaiduFactor = kPi * 3000.0 / 180.0;

// The offset's two series, in metres, of the point's distance from
// (105°E, 35°N) in degrees.
double latitudeSeries(double x, double y)
{
    double s = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    s += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    s += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    s += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return s;
}

double longitudeSeries(double x, double y)
{
    double s = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    s += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    s += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    s += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return s;
}

// The GCJ-02 shift, wherever the point is.
LngLat shifted(LngLat wgs)
{
    const double x = wgs.longitude - 105.0, y = wgs.latitude - 35.0;
    const double radians = wgs.latitude / 180.0 * kPi;
    const double sine = std::sin(radians);
    const double w = 1.0 - kEccentricitySquared * sine * sine;
    const double rootW = std::sqrt(w);
    // Metres to degrees: by the meridian's and the parallel's radius of
    // curvature at that latitude.
    const double dLat = latitudeSeries(x, y) * 180.0 / ((kSemiMajorAxis * (1.0 - kEccentricitySquared)) / (w * rootW) * kPi);
    const double dLng = longitudeSeries(x, y) * 180.0 / (kSemiMajorAxis / rootW * std::cos(radians) * kPi);
    return {wgs.longitude + dLng, wgs.latitude + dLat};
}

// Finds p with forward(p) == target, starting from the target itself: the
// shifts are small and change slowly, so each round gains some digits.
template <typename Forward>
LngLat inverse(LngLat target, Forward forward)
{
    LngLat p = target;
    for (int round = 0; round < kMaxIterations; ++round) {
        const LngLat q = forward(p);
        const double dLng = q.longitude - target.longitude;
        const double dLat = q.latitude - target.latitude;
        if (std::fabs(dLng) < kInverseTolerance && std::fabs(dLat) < kInverseTolerance)
            break;
        p.longitude -= dLng;
        p.latitude -= dLat;
    }
    return p;
}

} // namespace

LngLat wgs84ToGcj02(LngLat wgs)
{
    return ChinaRegion::contains(wgs.longitude, wgs.latitude) ? shifted(wgs) : wgs;
}

LngLat gcj02ToWgs84(LngLat gcj)
{
    // The shift is undone wherever the point is, and kept if the point it
    // came from is one that is shifted; near the outline a point may also
    // be its own, unshifted, self.
    const LngLat wgs = inverse(gcj, shifted);
    return ChinaRegion::contains(wgs.longitude, wgs.latitude) ? wgs : gcj;
}

LngLat gcj02ToBd09(LngLat gcj)
{
    const double x = gcj.longitude, y = gcj.latitude;
    const double radius = std::sqrt(x * x + y * y) + 0.00002 * std::sin(y * kBaiduFactor);
    const double angle = std::atan2(y, x) + 0.000003 * std::cos(x * kBaiduFactor);
    return {radius * std::cos(angle) + 0.0065, radius * std::sin(angle) + 0.006};
}

LngLat bd09ToGcj02(LngLat bd)
{
    return inverse(bd, gcj02ToBd09);
}

LngLat wgs84ToBd09(LngLat wgs)
{
    return gcj02ToBd09(wgs84ToGcj02(wgs));
}

LngLat bd09ToWgs84(LngLat bd)
{
    return gcj02ToWgs84(bd09ToGcj02(bd));
}

LngLat convert(LngLat point, GeoDatum from, GeoDatum to)
{
    if (from == to)
        return point;
    if (from == GeoDatum::Gcj02 && to == GeoDatum::Bd09)
        return gcj02ToBd09(point);
    if (from == GeoDatum::Bd09 && to == GeoDatum::Gcj02)
        return bd09ToGcj02(point);
    const LngLat wgs = from == GeoDatum::Wgs84 ? point : from == GeoDatum::Gcj02 ? gcj02ToWgs84(point) : bd09ToWgs84(point);
    switch (to) {
    case GeoDatum::Wgs84:
        return wgs;
    case GeoDatum::Gcj02:
        return wgs84ToGcj02(wgs);
    case GeoDatum::Bd09:
        return wgs84ToBd09(wgs);
    }
    return wgs;
}

std::optional<GeoPosition> convert(const GeoPosition &position, GeoDatum from, GeoDatum to)
{
    if (from == to)
        return position;
    const LngLat converted = convert(LngLat{position.longitude(), position.latitude()}, from, to);
    return GeoPosition::fromDegrees(converted.longitude, converted.latitude);
}

} // namespace DatumConversion
