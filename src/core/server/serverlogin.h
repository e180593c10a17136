#pragma once

#include "core/server/serveraddress.h"

#include <QString>

#include <functional>
#include <optional>

struct pg_conn;

// What a password prompt is told: which server and user ask, and whether
// the password given before was refused.
struct PasswordRequest {
    QString address; // as ServerAddress::shown() gives it
    QString user;    // empty when the address names none (libpq then uses the system's user name)
    int attempt = 1;
    bool previousRefused = false;
};
// Returns the password, or nothing when the user gives none (取消).
using PasswordPrompt = std::function<std::optional<QString>(const PasswordRequest &)>;

// Logging in to a server, without blocking: libpq's connection steps, each
// waited for a few milliseconds at a time so that the stop check is asked
// between them, up to the address's connect timeout.
namespace ServerLogin {

constexpr int kPasswordTries = 3;

// An open session with the server at `address`. When the server asks for a
// password (or refuses the one given), `prompt` is asked, up to
// kPasswordTries times; the password goes to libpq for that one attempt and
// is overwritten after it. Throws ServerError (When::Connecting) saying why
// the session could not start, StoppedOnRequest when `shouldStop` said to
// give up. `timeoutMs` (when above 0) shortens the address's connect timeout.
pg_conn *connect(const ServerAddress &address, const PasswordPrompt &prompt, const std::function<bool()> &shouldStop,
                 int timeoutMs = 0);

// The SQLSTATE in the text of a failed login, which libpq writes only into
// its message (the attempt runs with verbose messages so that it is there);
// empty when the server sent none. Exposed for tests.
QString sqlStateOfLoginMessage(const QByteArray &message);

} // namespace ServerLogin
