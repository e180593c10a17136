#pragma once

#include "core/server/servercredentials.h"

#include <memory>

// Logging in to a directory's server once, before the directory is used
// (when the window or a command line opens it): the password that worked,
// asked when the server wants one, is kept in memory for every later
// session (ServerCredentials); what the session learnt of the server comes
// back with it.
namespace ServerSignIn {

struct SignedIn {
    std::shared_ptr<ServerCredentials> credentials;
    // The role the session logged in as.
    QString user;
    bool tlsInUse = false;
    // The prompt gave the password that opened it (not ~/.pgpass, the
    // address or a server that asks none).
    bool passwordGiven = false;
};

// Throws ServerError (When::Connecting) saying why no session started, or
// StoppedOnRequest when `shouldStop` said to give up. `patienceMs` (above 0)
// shortens the address's connect timeout (ServerConnection::setPatience).
SignedIn signIn(const ServerAddress &address, const PasswordPrompt &prompt,
                const std::function<bool()> &shouldStop = {}, int patienceMs = 0);

} // namespace ServerSignIn
