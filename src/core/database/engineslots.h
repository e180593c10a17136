#pragma once

#include "core/database/sqliteapi.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

// The program's own SQL functions call back into the engine that runs them
// (to read their arguments and set their result), and reading a function's
// user data already takes one such call. So each engine loaded into the
// process gets a slot that keeps its entry points, and each function a copy
// per slot that knows its slot; connections to different engines (the
// program's and a test's plain SQLite, say) never mix them up.
namespace EngineSlots {

inline constexpr std::size_t kSlots = 4;

// The slot of the engine `api` was loaded from, taken on first use;
// kSlots when all are taken by other engines.
std::size_t slotFor(const std::shared_ptr<const SqliteApi> &api);
// Written once, before any connection to that engine can call a function.
const SqliteApi &engine(std::size_t slot);

// The text of an argument (empty for NULL).
std::string_view textOf(const SqliteApi &engine, sqlite3_value *value);

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);
using Body = void (*)(const SqliteApi &, sqlite3_context *, int, sqlite3_value **);

template <Body body, std::size_t Slot>
void inSlot(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    body(engine(Slot), context, argc, argv);
}

// One copy of `body` per slot, each calling it with its slot's engine.
template <Body body>
constexpr std::array<Function, kSlots> perSlot()
{
    return []<std::size_t... Slot>(std::index_sequence<Slot...>) {
        return std::array<Function, kSlots>{&inSlot<body, Slot>...};
    }(std::make_index_sequence<kSlots>());
}

// Makes `body` the SQL function `name` of `arguments` arguments on `db`
// (UTF-8, deterministic), through its copy for the slot of `api`'s engine.
// Returns the engine's result code (SQLITE_FULL when more engines are loaded
// than there are slots).
template <Body body>
int install(const std::shared_ptr<const SqliteApi> &api, sqlite3 *db, const char *name, int arguments,
            void *userData = nullptr)
{
    static constexpr std::array<Function, kSlots> kCopies = perSlot<body>();
    const std::size_t slot = slotFor(api);
    if (slot == kSlots)
        return SQLITE_FULL;
    const int flags = SQLITE_UTF8 | 0x800; // SQLITE_DETERMINISTIC
    return api->create_function(db, name, arguments, flags, userData, kCopies[slot], nullptr, nullptr);
}

} // namespace EngineSlots
