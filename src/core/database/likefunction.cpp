#include "core/database/likefunction.h"

#include "core/database/likepattern.h"
#include "core/database/sqliteapi.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

namespace {

// What the function calls in the engine.
struct EntryPoints {
    const unsigned char *(*valueText)(sqlite3_value *);
    int (*valueBytes)(sqlite3_value *);
    int (*valueType)(sqlite3_value *);
    void (*resultInt)(sqlite3_context *, int);
    void (*resultNull)(sqlite3_context *);
    void (*resultErrorCode)(sqlite3_context *, int);
    void *(*userData)(sqlite3_context *);
    void *(*getAuxdata)(sqlite3_context *, int);
    void (*setAuxdata)(sqlite3_context *, int, void *, void (*)(void *));
};

constexpr std::size_t kSlots = 4;
// Written once per engine under the lock, before any connection to that
// engine can call its function.
std::array<EntryPoints, kSlots> g_engines{};
std::atomic<std::size_t> g_used{0};
std::mutex g_lock;

std::string_view textOf(const EntryPoints &engine, sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(engine.valueText(value));
    return std::string_view(text ? text : "", std::size_t(engine.valueBytes(value)));
}

// The pattern looked at once, kept by the engine for as long as it stays the
// same (a bound parameter: the whole statement) and deleted by it after.
// Null when the engine does not keep it (the pattern changes from row to
// row) or there is no memory for it.
const LikePattern::Compiled *compiledPattern(const EntryPoints &engine, sqlite3_context *context,
                                             sqlite3_value *pattern)
{
    if (auto *kept = static_cast<const LikePattern::Compiled *>(engine.getAuxdata(context, 0)))
        return kept;
    // Nothing may unwind through the engine.
    LikePattern::Compiled *made = nullptr;
    try {
        made = new LikePattern::Compiled(textOf(engine, pattern));
    } catch (...) {
        return nullptr;
    }
    engine.setAuxdata(context, 0, made, [](void *p) { delete static_cast<LikePattern::Compiled *>(p); });
    // The engine may have deleted it at once: ask again.
    return static_cast<const LikePattern::Compiled *>(engine.getAuxdata(context, 0));
}

void like(const EntryPoints &engine, sqlite3_context *context, sqlite3_value **argv)
{
    if (engine.valueType(argv[0]) == SQLITE_NULL || engine.valueType(argv[1]) == SQLITE_NULL) {
        engine.resultNull(context);
        return;
    }
    // LIKE b is like(b, a): the pattern comes first.
    const LikePattern::Compiled *compiled = compiledPattern(engine, context, argv[0]);
    const std::string_view text = textOf(engine, argv[1]);
    const auto *stop = static_cast<const LikePattern::Stop *>(engine.userData(context));
    const LikePattern::Stop asked = stop ? *stop : LikePattern::Stop{};
    const LikePattern::Result result =
        compiled ? compiled->match(text, asked) : LikePattern::match(textOf(engine, argv[0]), text, asked);
    if (result == LikePattern::Result::Stopped)
        engine.resultErrorCode(context, SQLITE_INTERRUPT);
    else
        engine.resultInt(context, result == LikePattern::Result::Match ? 1 : 0);
}

template <std::size_t Slot>
void likeInSlot(sqlite3_context *context, int, sqlite3_value **argv)
{
    like(g_engines[Slot], context, argv);
}

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

template <std::size_t... Slot>
constexpr std::array<Function, kSlots> slotFunctions(std::index_sequence<Slot...>)
{
    return {&likeInSlot<Slot>...};
}
constexpr std::array<Function, kSlots> kFunctions = slotFunctions(std::make_index_sequence<kSlots>());

// The slot of the engine `api` was loaded from; kSlots when all are taken.
std::size_t slotFor(const SqliteApi &api)
{
    const std::lock_guard lock(g_lock);
    const std::size_t used = g_used.load();
    for (std::size_t slot = 0; slot < used; ++slot)
        if (g_engines[slot].valueText == api.value_text)
            return slot;
    if (used == kSlots)
        return kSlots;
    g_engines[used] = {api.value_text,  api.value_bytes,       api.value_type, api.result_int,
                       api.result_null, api.result_error_code, api.user_data,  api.get_auxdata,
                       api.set_auxdata};
    g_used.store(used + 1);
    return used;
}

} // namespace

namespace LikeFunction {

int install(const SqliteApi &api, sqlite3 *db, const LikePattern::Stop *stop)
{
    const std::size_t slot = slotFor(api);
    if (slot == kSlots)
        return SQLITE_FULL;
    const int flags = SQLITE_UTF8 | 0x800; // SQLITE_DETERMINISTIC
    return api.create_function(db, "like", 2, flags, const_cast<LikePattern::Stop *>(stop), kFunctions[slot], nullptr,
                               nullptr);
}

} // namespace LikeFunction
