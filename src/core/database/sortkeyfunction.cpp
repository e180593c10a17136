#include "core/database/sortkeyfunction.h"

#include "core/database/engineslots.h"
#include "core/database/sqliteapi.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Collator = std::unique_ptr<UCollator, decltype(&ucol_close)>;

// A collator is used by one thread at a time: each thread that sorts opens
// its own, once.
UCollator *threadCollator()
{
    thread_local const Collator collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        Collator opened(ucol_open("zh", &status), &ucol_close);
        if (U_FAILURE(status))
            opened.reset();
        return opened;
    }();
    return collator.get();
}

// Writes the key of `utf8` into `out` and returns its length; -1 when the
// collator is missing or the text cannot be converted.
int collationKey(std::string_view utf8, std::vector<UChar> &units, std::vector<uint8_t> &out)
{
    UCollator *collator = threadCollator();
    if (!collator)
        return -1;
    // The text is cut to the units that count (converting a whole huge
    // value would be wasted work); a UTF-8 byte never makes more than one
    // UTF-16 unit, so the buffer always holds the head.
    const std::string_view head = utf8.substr(0, std::size_t(SortKeyFunction::kKeyedUnits) * 3);
    units.resize(head.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &length, head.data(), int32_t(head.size()), 0xFFFD,
                         nullptr, &status);
    if (U_FAILURE(status))
        return -1;
    length = std::min(length, int32_t(SortKeyFunction::kKeyedUnits));
    if (out.empty())
        out.resize(256);
    int32_t size = ucol_getSortKey(collator, units.data(), length, out.data(), int32_t(out.size()));
    if (size > int32_t(out.size())) {
        out.resize(std::size_t(size));
        size = ucol_getSortKey(collator, units.data(), length, out.data(), int32_t(out.size()));
    }
    // The key ends in a zero byte that orders nothing.
    return size > 0 ? size - 1 : -1;
}

void sortKey(const SqliteApi &engine, sqlite3_context *context, int, sqlite3_value **argv)
{
    if (engine.value_type(argv[0]) == SQLITE_NULL) {
        engine.result_null(context);
        return;
    }
    // Nothing may unwind through the engine: a key that cannot be made is
    // the text itself.
    const std::string_view text = EngineSlots::textOf(engine, argv[0]);
    try {
        const std::string key = SortKeyFunction::key(text);
        engine.result_blob(context, key.data(), int(key.size()), SQLITE_TRANSIENT);
    } catch (...) {
        engine.result_blob(context, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

namespace SortKeyFunction {

std::string key(std::string_view utf8)
{
    thread_local std::vector<UChar> units;
    thread_local std::vector<uint8_t> bytes;
    const int length = collationKey(utf8, units, bytes);
    if (length >= 0)
        return std::string(reinterpret_cast<const char *>(bytes.data()), std::size_t(length));
    return std::string(utf8);
}

int install(const std::shared_ptr<const SqliteApi> &api, sqlite3 *db)
{
    return EngineSlots::install<&sortKey>(api, db, "sort_key", 1);
}

} // namespace SortKeyFunction
