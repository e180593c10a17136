#pragma once

#include "core/database/likepattern.h"

#include <memory>

class SqliteApi;
struct sqlite3;

// Replaces the engine's LIKE on one connection with LikePattern's matcher,
// which gives the same answers without the engine's backtracking.
//
// Each engine loaded into the process gets a copy of its own (EngineSlots).
namespace LikeFunction {

// `stop` is asked inside long matches (see LikePattern::Stop); a match it
// stops ends the statement as interrupted, as the engine's own progress
// check would. It must outlive the connection's statements. Returns the
// engine's result code (SQLITE_FULL when more engines are loaded than there
// are slots).
int install(const std::shared_ptr<const SqliteApi> &api, sqlite3 *db, const LikePattern::Stop *stop);

} // namespace LikeFunction
