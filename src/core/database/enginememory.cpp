#include "core/database/enginememory.h"

#include "core/database/sqliteapi.h"

#include <cstring>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// The region and its free list. Blocks are never given back to the system:
// a cache that shrinks leaves its blocks to the next one.
struct PageRegion {
    sqlite3_mem_methods engine{}; // the engine's own allocator
    char *begin = nullptr;
    char *end = nullptr;
    char *next = nullptr; // the first block never handed out
    void *freeList = nullptr;
    int smallest = 0; // blocks of smallest..slot bytes come from the region
    int slot = 0;
    std::mutex mutex;

    bool owns(const void *p) const { return p >= begin && p < end; }
};
PageRegion g_region;

void *regionMalloc(int bytes)
{
    if (bytes >= g_region.smallest && bytes <= g_region.slot) {
        const std::lock_guard lock(g_region.mutex);
        if (void *block = g_region.freeList) {
            std::memcpy(&g_region.freeList, block, sizeof(void *));
            return block;
        }
        if (g_region.next + g_region.slot <= g_region.end) {
            void *block = g_region.next;
            g_region.next += g_region.slot;
            return block;
        }
    }
    return g_region.engine.xMalloc(bytes);
}

void regionFree(void *p)
{
    if (!g_region.owns(p)) {
        g_region.engine.xFree(p);
        return;
    }
    const std::lock_guard lock(g_region.mutex);
    std::memcpy(p, &g_region.freeList, sizeof(void *));
    g_region.freeList = p;
}

int regionSize(void *p)
{
    return g_region.owns(p) ? g_region.slot : g_region.engine.xSize(p);
}

void *regionRealloc(void *p, int bytes)
{
    if (!g_region.owns(p))
        return g_region.engine.xRealloc(p, bytes);
    if (bytes <= g_region.slot && bytes >= g_region.smallest)
        return p;
    void *moved = regionMalloc(bytes);
    if (moved) {
        std::memcpy(moved, p, std::size_t(std::min(bytes, g_region.slot)));
        regionFree(p);
    }
    return moved;
}

int regionRoundup(int bytes)
{
    return bytes >= g_region.smallest && bytes <= g_region.slot ? bytes : g_region.engine.xRoundup(bytes);
}

int regionInit(void *appData)
{
    return g_region.engine.xInit(appData);
}

void regionShutdown(void *appData)
{
    g_region.engine.xShutdown(appData);
}

} // namespace

namespace EngineMemory {

qint64 regionBytesUsed()
{
    const std::lock_guard lock(g_region.mutex);
    return qint64(g_region.next - g_region.begin);
}

bool installPageAllocator(const SqliteApi &api, int pageBytes, qint64 regionBytes)
{
#if defined(__linux__)
    static bool installed = false;
    if (installed || regionBytes <= 0)
        return false;
    int headerBytes = 0;
    if (api.config(SQLITE_CONFIG_PCACHE_HDRSZ, &headerBytes) != SQLITE_OK || headerBytes <= 0)
        return false;
    if (api.config(SQLITE_CONFIG_GETMALLOC, &g_region.engine) != SQLITE_OK || !g_region.engine.xMalloc)
        return false;
    // A cached page is the page and the engine's header for it, rounded up
    // as its allocator rounds; a little room either way for the header's
    // exact size in this build.
    g_region.slot = (pageBytes + headerBytes + 64 + 7) / 8 * 8;
    g_region.smallest = pageBytes + headerBytes - 64;
    const std::size_t bytes = std::size_t(regionBytes) / std::size_t(g_region.slot) * std::size_t(g_region.slot);
    void *base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return false;
#if defined(MADV_HUGEPAGE)
    madvise(base, bytes, MADV_HUGEPAGE);
#endif
    g_region.begin = g_region.next = static_cast<char *>(base);
    g_region.end = g_region.begin + bytes;
    sqlite3_mem_methods methods = g_region.engine;
    methods.xMalloc = regionMalloc;
    methods.xFree = regionFree;
    methods.xRealloc = regionRealloc;
    methods.xSize = regionSize;
    methods.xRoundup = regionRoundup;
    methods.xInit = regionInit;
    methods.xShutdown = regionShutdown;
    if (api.config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) {
        munmap(base, bytes);
        g_region.begin = g_region.end = g_region.next = nullptr;
        return false;
    }
    installed = true;
    return true;
#else
    Q_UNUSED(api);
    Q_UNUSED(pageBytes);
    Q_UNUSED(regionBytes);
    return false;
#endif
}

} // namespace EngineMemory
