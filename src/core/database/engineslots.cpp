/*
 * Fills one table entry of callbacks per engine under a lock; engine() then reads it without
 * locking, as a filled entry is not written again.
 */
#include "core/database/engineslots.h"

#include "core/database/sqliteapi.h"

#include <atomic>
#include <mutex>

namespace {
std::array<EngineSlots::EntryPoints, EngineSlots::kSlots> g_engines{};
std::atomic<std::size_t> g_used{0};
std::mutex g_lock;
} // namespace

namespace EngineSlots {

std::size_t slotFor(const SqliteApi &api)
{
    const std::lock_guard lock(g_lock);
    const std::size_t used = g_used.load();
    // The address of value_text identifies an engine.
    for (std::size_t slot = 0; slot < used; ++slot)
        if (g_engines[slot].valueText == api.value_text)
            return slot;
    if (used == kSlots)
        return kSlots;
    // Keep the order of EntryPoints: valueBytes and valueType share a type, so swapping them would
    // still compile.
    g_engines[used] = {api.value_text,        api.value_bytes, api.value_type,  api.result_int,
                       api.result_null,       api.result_blob, api.result_error_code, api.user_data,
                       api.get_auxdata,       api.set_auxdata};
    g_used.store(used + 1);
    return used;
}

const EntryPoints &engine(std::size_t slot)
{
    return g_engines[slot];
}

std::string_view textOf(const EntryPoints &engine, sqlite3_value *value)
{
    // Text comes before length: this call may convert the value to UTF-8, which valueBytes then
    // measures.
    const auto *text = reinterpret_cast<const char *>(engine.valueText(value));
    return std::string_view(text ? text : "", std::size_t(engine.valueBytes(value)));
}

} // namespace EngineSlots
