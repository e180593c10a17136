// Any bytes read as a GPX file: reading ends or stops with a message, every
// row after the titles has the reader's columns, no text passes the limit,
// and a position that has no problem is in range.
#include "core/database/databaseerror.h"
#include "core/geo/geoposition.h"
#include "core/transfer/gpxreader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        GpxReader reader(&buffer, QStringLiteral("fuzz.gpx"));
        SheetRow row;
        qint64 expected = 0;
        while (reader.next(row)) {
            if (row.number != expected++ || row.cells.size() != GpxReader::kColumns)
                std::abort();
            if (row.number == 0)
                continue;
            for (const QString &cell : std::as_const(row.cells))
                if (cell.size() > 2 * GpxReader::kMaxTextCharacters + 1)
                    std::abort();
            if (row.problem.isEmpty() && !GeoPosition::fromText(row.cells[GpxReader::kLongitudeColumn],
                                                                row.cells[GpxReader::kLatitudeColumn]))
                std::abort();
        }
    } catch (const DatabaseError &) {
        // A file refused with a message is a fine ending.
    }
    return 0;
}
