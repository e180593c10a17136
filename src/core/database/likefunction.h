#pragma once

#include "core/database/likepattern.h"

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

// `stop` is asked inside long matches (see LikePattern::Stop); a match it
// stops ends the statement as interrupted, as the engine's own progress
// check would. It must outlive the connection's statements. Returns the
// engine's result code (SQLITE_FULL when more engines are loaded than there
// are slots).
int install(const SqliteApi &api, sqlite3 *db, const LikePattern::Stop *stop);

} // namespace LikeFunction
