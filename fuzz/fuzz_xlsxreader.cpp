// Any bytes read as a workbook: reading ends or stops with a message, and no
// row goes past the limits.
#include "core/database/databaseerror.h"
#include "core/import/xlsxreader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        XlsxReader reader(&buffer, QStringLiteral("fuzz.xlsx"));
        SheetRow row;
        while (reader.next(row)) {
            qsizetype characters = 0;
            for (const QString &cell : row.cells)
                characters += cell.size();
            if (row.cells.size() > XlsxReader::kMaxColumns || characters > XlsxReader::kMaxRowCharacters)
                std::abort();
        }
    } catch (const DatabaseError &) {
        // A broken workbook refused with a message is a fine ending.
    }
    return 0;
}
