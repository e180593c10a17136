#pragma once

#include "core/server/serversignin.h"

#include <functional>
#include <memory>
#include <optional>

class Connection;
class QWidget;

// Logging in to a directory's server from the window (or before it shows,
// at start-up): without a password where the server asks none (or
// ~/.pgpass gives it); else with the one the desktop's keyring keeps for
// that server, if any; else asking the user (ServerPasswordDialog), up to
// three times in all. A password the user asked to remember goes into the
// keyring once it opened a session; a kept one the server refuses is
// dropped from it. The program itself keeps the password in memory only,
// for this run (the credentials returned).
namespace ServerUnlock {

// How long the window waits for its server at most, connecting or for an
// answer to one of its short reads and writes, before it gives up and says so.
constexpr int kWindowPatienceMs = 5000;

// Nothing when the user cancelled the question for the password. Throws
// ServerError when no session starts. `beforeAsking` runs before the
// question first shows (the splash goes).
std::optional<ServerSignIn::SignedIn> run(const ServerAddress &address, QWidget *parent,
                                          const std::function<void()> &beforeAsking = {});

// The window's connection to the directory at `address`, logged in with
// `credentials`, once the directory's tables are found there. Throws
// DatabaseError saying why not (a database without them included).
std::unique_ptr<Connection> openDirectory(const ServerAddress &address,
                                          std::shared_ptr<const ServerCredentials> credentials);

} // namespace ServerUnlock
