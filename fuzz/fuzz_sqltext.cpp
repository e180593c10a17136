// Any statement text: the ordering line is always there afterwards, once.
#include "core/directory/spotlist.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString ordered = SpotList::withOrderByLine(sql, QStringLiteral("8 DESC"));
    if (!ordered.contains(QStringLiteral("ORDER BY 8 DESC")))
        std::abort();
    // Applying it again replaces the line rather than adding another.
    if (SpotList::withOrderByLine(ordered, QStringLiteral("8 DESC")) != ordered)
        std::abort();
    return 0;
}
