// Any text read as a pasted position, a field of one, or an imported cell:
// a reading is a position in range or a problem with a sentence, and a
// position's own text reads back as the same position.
#include "core/geo/coordinatetext.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const PositionReading &r)
{
    switch (r.status) {
    case PositionReading::Status::Blank:
        if (r.written || r.problem != PositionProblem::None)
            std::abort();
        return;
    case PositionReading::Status::Problem:
        if (r.written || r.sentence().isEmpty())
            std::abort();
        return;
    case PositionReading::Status::Position:
        break;
    }
    if (!r.written || !GeoPosition::latitudeInRange(r.written->latitudeUnits()) ||
        !GeoPosition::longitudeInRange(r.written->longitudeUnits()))
        std::abort();
    const PositionReading again = CoordinateText::read(r.written->text());
    if (!again.isPosition() || again.written != r.written)
        std::abort();
    r.wgs84(); // converts without trouble, whatever the datum
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (CoordinateOrder order : {CoordinateOrder::Unstated, CoordinateOrder::LatitudeFirst,
                                  CoordinateOrder::LongitudeFirst})
        check(CoordinateText::read(text, order));
    for (CoordinateAxis axis : {CoordinateAxis::Latitude, CoordinateAxis::Longitude}) {
        const CoordinateReading one = CoordinateText::readOne(text, axis);
        if (one.status == PositionReading::Status::Position) {
            const bool inRange = axis == CoordinateAxis::Latitude ? GeoPosition::latitudeInRange(one.units)
                                                                  : GeoPosition::longitudeInRange(one.units);
            if (!inRange || CoordinateText::readOne(one.text(), axis).units != one.units)
                std::abort();
        }
    }
    const qsizetype half = text.size() / 2;
    check(CoordinateText::readColumns(QStringView(text).left(half), QStringView(text).mid(half)));
    CoordinateText::orderForTitle(text);
    return 0;
}
