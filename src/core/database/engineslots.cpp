#include "core/database/engineslots.h"

#include <atomic>
#include <mutex>

namespace {
// Kept for the life of the process: the functions may run until the last
// connection to the engine closes.
std::array<std::shared_ptr<const SqliteApi>, EngineSlots::kSlots> g_engines{};
std::atomic<std::size_t> g_used{0};
std::mutex g_lock;
} // namespace

namespace EngineSlots {

std::size_t slotFor(const std::shared_ptr<const SqliteApi> &api)
{
    const std::lock_guard lock(g_lock);
    const std::size_t used = g_used.load();
    for (std::size_t slot = 0; slot < used; ++slot)
        if (g_engines[slot]->value_text == api->value_text)
            return slot;
    if (used == kSlots)
        return kSlots;
    g_engines[used] = api;
    g_used.store(used + 1);
    return used;
}

const SqliteApi &engine(std::size_t slot)
{
    return *g_engines[slot];
}

std::string_view textOf(const SqliteApi &engine, sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(engine.value_text(value));
    return std::string_view(text ? text : "", std::size_t(engine.value_bytes(value)));
}

} // namespace EngineSlots
