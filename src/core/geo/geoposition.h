#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The coordinate system a pair of numbers is in. The directory stores WGS-84
// (the GPS datum) always; maps published for mainland China draw in GCJ-02,
// Baidu's in BD-09, and their links give coordinates in those.
enum class GeoDatum { Wgs84, Gcj02, Bd09 };

// A longitude and a latitude in degrees: east of Greenwich and north of the
// equator positive. Always in range: latitude from -90 to 90, longitude from
// -180 to 180 (both ends kept as given, so 180 and -180 stay apart).
//
// Held as whole units of 1e-7 degree (kDecimals decimals, about 1.1 cm on the
// ground), so a value is kept exactly and its text is the same every time:
// the text form is the decimal number with at most seven decimals, trailing
// zeros dropped, "-" for west and south, "." whatever the locale ("30.5184",
// "-0.0001", "114"). Reading "30.51840" back gives "30.5184"; digits past the
// seventh decimal are rounded half away from zero. That form is what the
// directory stores and what the export's cells hold, and it reads back to
// the same units.
class GeoPosition {
public:
    static constexpr int kDecimals = 7;
    static constexpr qint64 kUnitsPerDegree = 10'000'000;
    static constexpr qint64 kMaxLatitudeUnits = 90 * kUnitsPerDegree;
    static constexpr qint64 kMaxLongitudeUnits = 180 * kUnitsPerDegree;

    // Nothing when either is out of range.
    static std::optional<GeoPosition> fromUnits(qint64 longitudeUnits, qint64 latitudeUnits);
    // Rounded to the nearest unit; nothing when either is out of range or
    // not a number.
    static std::optional<GeoPosition> fromDegrees(double longitude, double latitude);
    // The stored text of each (see parseDecimal); nothing when either is not
    // such a number or is out of range.
    static std::optional<GeoPosition> fromText(QStringView longitude, QStringView latitude);

    qint64 longitudeUnits() const { return m_longitude; }
    qint64 latitudeUnits() const { return m_latitude; }
    double longitude() const { return double(m_longitude) / double(kUnitsPerDegree); }
    double latitude() const { return double(m_latitude) / double(kUnitsPerDegree); }

    QString longitudeText() const { return unitsText(m_longitude); }
    QString latitudeText() const { return unitsText(m_latitude); }
    // "30.5184, 114.3108": latitude first, as map programs copy a position.
    QString text() const;

    friend bool operator==(const GeoPosition &, const GeoPosition &) = default;

    // The text form of a number of units.
    static QString unitsText(qint64 units);
    static bool latitudeInRange(qint64 units) { return units >= -kMaxLatitudeUnits && units <= kMaxLatitudeUnits; }
    static bool longitudeInRange(qint64 units) { return units >= -kMaxLongitudeUnits && units <= kMaxLongitudeUnits; }
    // A plain decimal number: an optional sign, digits with an optional "."
    // and more digits (".5" and "5." too), nothing else, not even blanks.
    // The digits are read exactly and rounded to units half away from zero;
    // a number too large for any position comes back as kOutOfRange (of its
    // sign), so that the caller still says it is out of range.
    static std::optional<qint64> parseDecimal(QStringView text);
    static constexpr qint64 kOutOfRange = 1'000'000 * kUnitsPerDegree;

private:
    GeoPosition(qint64 longitude, qint64 latitude) : m_longitude(longitude), m_latitude(latitude) {}

    qint64 m_longitude = 0;
    qint64 m_latitude = 0;
};
