#pragma once

#include <sqlcipher/sqlite3.h>

#include <array>
#include <cstddef>
#include <string_view>

class SqliteApi;

// The program's own SQL functions call back into the engine that runs them
// (to read their arguments and set their result), and reading a function's
// user data already takes one such call. So each engine loaded into the
// process gets a slot with its entry points, and each function a copy per
// slot that knows its slot; connections to different engines (the program's
// and a test's plain SQLite, say) never mix them up.
namespace EngineSlots {

// What the functions call in the engine.
struct EntryPoints {
    const unsigned char *(*valueText)(sqlite3_value *);
    int (*valueBytes)(sqlite3_value *);
    int (*valueType)(sqlite3_value *);
    void (*resultInt)(sqlite3_context *, int);
    void (*resultNull)(sqlite3_context *);
    void (*resultBlob)(sqlite3_context *, const void *, int, void (*)(void *));
    void (*resultErrorCode)(sqlite3_context *, int);
    void *(*userData)(sqlite3_context *);
    void *(*getAuxdata)(sqlite3_context *, int);
    void (*setAuxdata)(sqlite3_context *, int, void *, void (*)(void *));
};

inline constexpr std::size_t kSlots = 4;

// The slot of the engine `api` was loaded from, taken on first use;
// kSlots when all are taken by other engines.
std::size_t slotFor(const SqliteApi &api);
// Written once, before any connection to that engine can call a function.
const EntryPoints &engine(std::size_t slot);

// The text of an argument (empty for NULL).
std::string_view textOf(const EntryPoints &engine, sqlite3_value *value);

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);
using Body = void (*)(const EntryPoints &, sqlite3_context *, int, sqlite3_value **);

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

} // namespace EngineSlots
