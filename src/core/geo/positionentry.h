#pragma once

#include "core/geo/coordinatetext.h"

#include <QString>
#include <QStringView>

#include <optional>

// The two fields a position is typed into, 经度 and 纬度, as the spot editor
// and the search for nearby spots have them: what a text typed or pasted
// into either gives, and whether what the two hold can be saved.
namespace PositionEntry {

// Both fields at once, from a text that holds a whole position.
struct Filled {
    QString longitude;
    QString latitude;
    // What the user should know of how it was read (a datum converted or
    // assumed, the longitude first); empty when nothing.
    QString note;
};

// When `text`, typed or pasted into either field, holds a whole position (a
// pair of numbers, a map link, a geo: URI), both fields in WGS-84; nothing
// when it holds one number, nothing at all, or no position.
std::optional<Filled> fill(QStringView text);

// What the user is told of a reading that gave a position: see Filled::note.
QString noteOf(const PositionReading &reading);

// What the two fields give: no position when both are blank, a position, or
// a problem and the field to put right.
struct Checked {
    std::optional<GeoPosition> position;
    QString problem;
    CoordinateAxis field = CoordinateAxis::Unstated; // Latitude or Longitude with a problem
    bool isValid() const { return problem.isEmpty(); }
};
Checked check(QStringView longitude, QStringView latitude);

} // namespace PositionEntry
