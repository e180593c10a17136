/*
 * Measures great-circle distances on a sphere, words them for display and builds longitude and
 * latitude boxes around a circle. A box encloses its circle but also holds points outside it, so
 * an exact radius test still needs metres(). around() sets the bounds, and longitudeRanges() and
 * contains() read them with the same treatment of the 180 degree meridian.
 */
#include "core/geo/geodistance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kRadiansPerDegree = kPi / 180.0;
} // namespace

namespace GeoDistance {

double metres(double fromLongitude, double fromLatitude, double toLongitude, double toLatitude)
{
    const double phi1 = fromLatitude * kRadiansPerDegree, phi2 = toLatitude * kRadiansPerDegree;
    const double dPhi = phi2 - phi1;
    // Needs no wrapping at 180 degrees, since the squared sine below repeats: 179 to -179 gives
    // the same h as 2 degrees.
    const double dLambda = (toLongitude - fromLongitude) * kRadiansPerDegree;
    const double sinPhi = std::sin(dPhi / 2), sinLambda = std::sin(dLambda / 2);
    const double h = sinPhi * sinPhi + std::cos(phi1) * std::cos(phi2) * sinLambda * sinLambda;
    // Rounding can take h a hair past 1 for points opposite each other.
    return 2.0 * kEarthRadiusMetres * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

double metres(const GeoPosition &from, const GeoPosition &to)
{
    return metres(from.longitude(), from.latitude(), to.longitude(), to.latitude());
}

QString text(double metres)
{
    // Rounded before the unit is chosen, so 999.6 shows as "1.0 公里" and not as "1000 米".
    const double rounded = std::round(metres);
    if (rounded < 1000)
        return QStringLiteral("%1 米").arg(qint64(rounded));
    const double kilometres = metres / 1000.0;
    // From 9.95 on, one decimal would round to "10.0", so whole kilometres take over there.
    if (kilometres < 9.95)
        return QStringLiteral("%1 公里").arg(QString::number(kilometres, 'f', 1));
    return QStringLiteral("%1 公里").arg(QString::number(kilometres, 'f', 0));
}

} // namespace GeoDistance

GeoBox GeoBox::around(const GeoPosition &centre, double radiusMetres)
{
    GeoBox box;
    // A negative radius counts as zero.
    const double angle = std::max(0.0, radiusMetres) / GeoDistance::kEarthRadiusMetres; // radians
    if (angle >= kPi)
        return box; // the whole Earth
    const double degrees = angle / kRadiansPerDegree;
    box.south = centre.latitude() - degrees - kMarginDegrees;
    box.north = centre.latitude() + degrees + kMarginDegrees;
    if (box.south <= -90 || box.north >= 90) {
        // The circle holds a pole: every longitude is in it.
        box.south = std::max(box.south, -90.0);
        box.north = std::min(box.north, 90.0);
        return box;
    }
    // The meridians that touch the circle (its widest reach in longitude,
    // which lies north or south of the centre's parallel).
    const double reach = std::asin(std::min(1.0, std::sin(angle) / std::cos(centre.latitude() * kRadiansPerDegree)))
                         / kRadiansPerDegree;
    // At latitude 60 a radius of 1 degree reaches about 2 degrees of longitude either way, as
    // sin(1°) is divided by cos(60°) = 0.5.
    box.allLongitudes = false;
    box.west = centre.longitude() - reach - kMarginDegrees;
    box.east = centre.longitude() + reach + kMarginDegrees;
    if (box.east - box.west >= 360) {
        box.allLongitudes = true;
        box.west = -180;
        box.east = 180;
        return box;
    }
    // At most one side can need wrapping, as the width is below 360. A centre at 180 with a reach
    // of 1 gives, margin aside, west 179 and east -179.
    if (box.west < -180)
        box.west += 360;
    if (box.east > 180)
        box.east -= 360;
    return box;
}

QList<std::pair<double, double>> GeoBox::longitudeRanges() const
{
    if (allLongitudes)
        return {{-180.0, 180.0}};
    // Split so that each pair runs from low to high.
    if (crossesAntimeridian())
        return {{west, 180.0}, {-180.0, east}};
    return {{west, east}};
}

bool GeoBox::contains(double longitude, double latitude) const
{
    if (latitude < south || latitude > north)
        return false;
    if (allLongitudes)
        return true;
    // Either side will do here: with west 179 and east -179, 179.5 passes the first test and
    // -179.5 the second.
    if (crossesAntimeridian())
        return longitude >= west || longitude <= east;
    return longitude >= west && longitude <= east;
}
