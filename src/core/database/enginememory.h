#pragma once

#include <QtGlobal>

class SqliteApi;

// The engine's memory for cached pages. By default every cached page is a
// heap block of its own, and filling a cache that holds a large file takes
// one page fault per 4 KiB of new memory. Here page-sized blocks come from
// one region reserved for them, handed out in order as the cache grows
// (the system backs it in large pages where it can) and reused when pages
// are let go; every other block is the engine's own allocator's.
namespace EngineMemory {

// Installs the page allocator on the engine `api` before it starts. Only the
// first engine of the process gets it (a second one, if any, keeps its own
// allocator). `pageBytes` is the page size whose blocks come from the region;
// `regionBytes` bounds the region, beyond which pages come from the heap.
// Returns false when the engine keeps its own allocator.
bool installPageAllocator(const SqliteApi &api, int pageBytes, qint64 regionBytes);

// How much of the region pages have taken so far (its high-water mark).
qint64 regionBytesUsed();

// The page size of directory files (the encrypted format's default).
constexpr int kDirectoryPageBytes = 1024;

} // namespace EngineMemory
