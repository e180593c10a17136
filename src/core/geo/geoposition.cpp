/*
 * Turns degrees, decimal text or whole units into a GeoPosition and writes one back as text.
 * fromDegrees and fromText both reduce their input to units and end in fromUnits, which holds the
 * exact range check. parseDecimal and unitsText are the two directions of the text form and work
 * in integers throughout, so no floating-point error enters between text and units.
 */
#include "core/geo/geoposition.h"

#include <cmath>

std::optional<GeoPosition> GeoPosition::fromUnits(qint64 longitudeUnits, qint64 latitudeUnits)
{
    if (!longitudeInRange(longitudeUnits) || !latitudeInRange(latitudeUnits))
        return std::nullopt;
    return GeoPosition(longitudeUnits, latitudeUnits);
}

std::optional<GeoPosition> GeoPosition::fromDegrees(double longitude, double latitude)
{
    // Checked before rounding, so that no huge value reaches llround.
    if (!(std::fabs(longitude) <= 181.0) || !(std::fabs(latitude) <= 91.0))
        return std::nullopt;
    // 180.5 passes the loose check above and is refused by fromUnits; 180.00000001 rounds to
    // exactly 180 and is accepted.
    return fromUnits(std::llround(longitude * double(kUnitsPerDegree)),
                     std::llround(latitude * double(kUnitsPerDegree)));
}

std::optional<GeoPosition> GeoPosition::fromText(QStringView longitude, QStringView latitude)
{
    const std::optional<qint64> lng = parseDecimal(longitude);
    const std::optional<qint64> lat = parseDecimal(latitude);
    if (!lng || !lat)
        return std::nullopt;
    return fromUnits(*lng, *lat);
}

QString GeoPosition::text() const
{
    return latitudeText() + QStringLiteral(", ") + longitudeText();
}

QString GeoPosition::unitsText(qint64 units)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(-units) : quint64(units);
    QString text = QString::number(magnitude / quint64(kUnitsPerDegree));
    quint64 fraction = magnitude % quint64(kUnitsPerDegree);
    if (fraction != 0) {
        int digits = kDecimals;
        // For 1000 units (0.0001) the zeros go, leaving 1 with `digits` at 4, and the padding
        // below makes it 0001; unpadded it would read as 0.1.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        text += u'.' + QString::number(fraction).rightJustified(digits, u'0');
    }
    return negative ? u'-' + text : text;
}

std::optional<qint64> GeoPosition::parseDecimal(QStringView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qint64 whole = 0;
    bool huge = false;
    bool anyDigit = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        anyDigit = true;
        whole = whole * 10 + (text[at].unicode() - u'0');
        // Held at 1,000,000 once reached, so further digits cannot overflow, while the loop still
        // reads on to find a stray character.
        if (whole >= kOutOfRange / kUnitsPerDegree) {
            huge = true;
            whole = kOutOfRange / kUnitsPerDegree;
        }
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            anyDigit = true;
            if (fractionDigits < kDecimals) {
                fraction = fraction * 10 + (text[at].unicode() - u'0');
                ++fractionDigits;
            } else if (fractionDigits == kDecimals) {
                // The first digit past those kept decides: half away from zero.
                roundUp = text[at] >= u'5';
                ++fractionDigits;
            }
        }
    }
    if (!anyDigit || at != text.size())
        return std::nullopt;
    for (int d = std::min(fractionDigits, kDecimals); d < kDecimals; ++d)
        fraction *= 10;
    // Rounding may carry into whole degrees: 0.99999995 keeps 9999999, gains 1 and becomes
    // 10,000,000 units, which is 1. The sign comes last, so negative numbers also round away from
    // zero.
    qint64 units = huge ? kOutOfRange : whole * kUnitsPerDegree + fraction + (roundUp ? 1 : 0);
    return negative ? -units : units;
}
