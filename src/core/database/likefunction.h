#pragma once

class SqliteApi;
struct sqlite3;

// Replaces the engine's LIKE on one connection with LikePattern's matcher,
// which gives the same answers without the engine's backtracking.
//
// The function needs the entry points of the engine that calls it, and
// reading a function's user data already takes one of them; so each engine
// loaded into the process gets a function of its own (a handful of slots),
// which knows that engine's entry points. Connections to different engines
// (the program's and a test's plain SQLite, say) never mix them up.
namespace LikeFunction {

// Returns the engine's result code (SQLITE_FULL when more engines are
// loaded than there are slots).
int install(const SqliteApi &api, sqlite3 *db);

} // namespace LikeFunction
