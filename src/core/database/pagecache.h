#pragma once

#include <QtGlobal>

// How much of a database file the engine keeps decrypted in memory between
// statements. Reading an encrypted page costs far more than using it, so a
// connection that lives as long as the program is given a page cache that
// can hold the whole file, within a budget: later statements over the same
// pages then skip the file and the decryption.
namespace PageCache {

// The engine's own default cache, in KiB; a cache is never made smaller.
constexpr qint64 kEngineDefaultKiB = 2000;
// Never more than this, however much memory the machine has.
constexpr qint64 kMaxBudgetBytes = qint64(1) << 30;

// The budget on this machine: an eighth of its memory, at most 1 GiB
// (1 GiB where the machine's memory cannot be read).
qint64 defaultBudgetBytes();
qint64 budgetForMachine(qint64 physicalMemoryBytes);

// The cache size (KiB, the engine's measure with its bookkeeping of about a
// fifth per page) that holds a file of `fileBytes` with room for it to grow
// by a fifth, within `budgetBytes`, and never below the engine's default.
// The cache fills only as pages are read: a small file costs what it holds.
qint64 cacheKiB(qint64 fileBytes, qint64 budgetBytes);

} // namespace PageCache
