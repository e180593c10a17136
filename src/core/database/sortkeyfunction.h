#pragma once

#include <memory>
#include <string>
#include <string_view>

class SqliteApi;
struct sqlite3;

// sort_key(text): a key that orders text the way Chinese readers expect,
// Chinese characters by their pinyin (the Chinese collation of ICU), case
// and accents of Latin letters as second thoughts. Keys compare as bytes, so
// an ORDER BY works out each row's key once and sorts cheaply by it. NULL
// gives NULL.
namespace SortKeyFunction {

// Returns the engine's result code (SQLITE_FULL when more engines are
// loaded than there are slots).
int install(const std::shared_ptr<const SqliteApi> &api, sqlite3 *db);

// The key of UTF-8 text (invalid bytes count as U+FFFD). Only the first
// kKeyedUnits UTF-16 units of a text count: longer texts that agree so far
// are equal. Without the collation's data the key is the text itself.
std::string key(std::string_view utf8);
inline constexpr int kKeyedUnits = 1024;

} // namespace SortKeyFunction
