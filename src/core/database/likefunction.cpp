#include "core/database/likefunction.h"

#include "core/database/engineslots.h"
#include "core/database/likepattern.h"
#include "core/database/sqliteapi.h"

namespace {

using EngineSlots::textOf;

// The pattern looked at once, kept by the engine for as long as it stays the
// same (a bound parameter: the whole statement) and deleted by it after.
// Null when the engine does not keep it (the pattern changes from row to
// row) or there is no memory for it.
const LikePattern::Compiled *compiledPattern(const SqliteApi &engine, sqlite3_context *context,
                                             sqlite3_value *pattern)
{
    if (auto *kept = static_cast<const LikePattern::Compiled *>(engine.get_auxdata(context, 0)))
        return kept;
    // Nothing may unwind through the engine.
    LikePattern::Compiled *made = nullptr;
    try {
        made = new LikePattern::Compiled(textOf(engine, pattern));
    } catch (...) {
        return nullptr;
    }
    engine.set_auxdata(context, 0, made, [](void *p) { delete static_cast<LikePattern::Compiled *>(p); });
    // The engine may have deleted it at once: ask again.
    return static_cast<const LikePattern::Compiled *>(engine.get_auxdata(context, 0));
}

void like(const SqliteApi &engine, sqlite3_context *context, int, sqlite3_value **argv)
{
    if (engine.value_type(argv[0]) == SQLITE_NULL || engine.value_type(argv[1]) == SQLITE_NULL) {
        engine.result_null(context);
        return;
    }
    // LIKE b is like(b, a): the pattern comes first.
    const LikePattern::Compiled *compiled = compiledPattern(engine, context, argv[0]);
    const std::string_view text = textOf(engine, argv[1]);
    const auto *stop = static_cast<const LikePattern::Stop *>(engine.user_data(context));
    const LikePattern::Stop asked = stop ? *stop : LikePattern::Stop{};
    const LikePattern::Result result =
        compiled ? compiled->match(text, asked) : LikePattern::match(textOf(engine, argv[0]), text, asked);
    if (result == LikePattern::Result::Stopped)
        engine.result_error_code(context, SQLITE_INTERRUPT);
    else
        engine.result_int(context, result == LikePattern::Result::Match ? 1 : 0);
}

} // namespace

namespace LikeFunction {

int install(const std::shared_ptr<const SqliteApi> &api, sqlite3 *db, const LikePattern::Stop *stop)
{
    return EngineSlots::install<&like>(api, db, "like", 2, const_cast<LikePattern::Stop *>(stop));
}

} // namespace LikeFunction
