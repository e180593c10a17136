#pragma once

#include "core/database/connection.h"

#include <atomic>
#include <memory>

// While long work writes on a connection of its own (an import, the undo of
// many rows, the recycle bin's), other connections wait this long for their
// turn (and it for theirs) before giving up.
inline constexpr int kWriterBusyTimeoutMs = 10000;

// A read-write connection of its own, opened now, to the directory that
// `settings` names, for long work on a thread of the pool: its statements
// stop once `cancel` is set (none: never), and it waits kWriterBusyTimeoutMs
// for other connections' locks. Throws DatabaseError.
std::unique_ptr<Connection> openWriterConnection(const ConnectionSettings &settings, const std::atomic_bool *cancel);
