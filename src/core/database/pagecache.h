#pragma once

#include <QtGlobal>

// How much of a database file a list reader keeps decrypted in memory between
// lists. Reading an encrypted page costs far more than using it, so the
// connection that reads the lists is given a page cache that can hold the
// whole file, within one budget: the next list over the same pages then
// skips the file and the decryption. The cache fills only as pages are read,
// so a small file costs what it holds. Every other connection keeps the
// engine's default cache.
namespace PageCache {

// The engine's own default cache, in KiB; a cache is never made smaller.
constexpr qint64 kEngineDefaultKiB = 2000;
// Never more than this, however much memory the machine has.
constexpr qint64 kMaxBudgetBytes = qint64(1) << 30;

// The budget: an eighth of the machine's memory, at most 1 GiB (1 GiB where
// the machine's memory cannot be read).
qint64 budgetBytes();
qint64 budgetForMachine(qint64 physicalMemoryBytes);

// The cache size (KiB, the engine's measure with its bookkeeping of about a
// fifth per page) that holds a file of `fileBytes` with room for it to grow
// by a fifth, within `budgetBytes`, and never below the engine's default.
qint64 cacheKiB(qint64 fileBytes, qint64 budgetBytes);

} // namespace PageCache
