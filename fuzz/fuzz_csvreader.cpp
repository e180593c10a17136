// Any bytes read as a CSV file, in each encoding: reading ends (or stops with
// a message) and no row goes past the limits.
#include "core/database/databaseerror.h"
#include "core/import/csvreader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    for (TextEncoding encoding : {TextEncoding::Auto, TextEncoding::Utf8, TextEncoding::Gb18030}) {
        QBuffer buffer;
        buffer.setData(content);
        buffer.open(QIODevice::ReadOnly);
        SheetReadOptions options;
        options.encoding = encoding;
        try {
            CsvReader reader(&buffer, QStringLiteral("fuzz.csv"), options);
            SheetRow row;
            qint64 previous = 0;
            while (reader.next(row)) {
                if (row.number <= previous || row.cells.size() > CsvReader::kMaxColumns)
                    std::abort();
                previous = row.number;
            }
        } catch (const DatabaseError &) {
            // A file refused with a message (UTF-16) is a fine ending.
        }
    }
    return 0;
}
