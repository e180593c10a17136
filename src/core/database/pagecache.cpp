#include "core/database/pagecache.h"

#include <algorithm>
#include <unistd.h>

namespace PageCache {

qint64 budgetForMachine(qint64 physicalMemoryBytes)
{
    if (physicalMemoryBytes <= 0)
        return kMaxBudgetBytes;
    return std::min(kMaxBudgetBytes, physicalMemoryBytes / 8);
}

qint64 budgetBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return budgetForMachine(pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0);
}

qint64 cacheKiB(qint64 fileBytes, qint64 budgetBytes)
{
    // A 1 KiB page takes about 1.25 KiB in the cache; a fifth more for growth.
    const qint64 wanted = std::max<qint64>(fileBytes, 0) / 1024 * 3 / 2;
    return std::max(kEngineDefaultKiB, std::min(wanted, std::max<qint64>(budgetBytes, 0) / 1024));
}

} // namespace PageCache
