#pragma once

class SqliteApi;
struct sqlite3;

// Replaces the engine's LIKE on one connection with LikePattern's matcher,
// which gives the same answers without the engine's backtracking.
//
// Each engine loaded into the process gets a copy of its own (EngineSlots).
namespace LikeFunction {

// Returns the engine's result code (SQLITE_FULL when more engines are
// loaded than there are slots).
int install(const SqliteApi &api, sqlite3 *db);

} // namespace LikeFunction
