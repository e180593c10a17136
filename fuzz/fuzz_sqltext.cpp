// Any statement text: parameter names are distinct, lower case and made of
// name characters; the ordering line is always there afterwards.
#include "core/database/sqltext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList names = SqlText::parameterNames(sql);
    for (const QString &name : names) {
        if (name.isEmpty() || name != name.toLower() || names.count(name) != 1)
            std::abort();
    }
    const QString ordered = SqlText::withOrderByLine(sql, QStringLiteral("8 DESC"));
    if (!ordered.contains(QStringLiteral("ORDER BY 8 DESC")))
        std::abort();
    return 0;
}
