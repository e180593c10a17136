/*
 * Opens one session to find out which password works, then returns that password in new
 * credentials together with the session's user and TLS state.
 */
#include "core/server/serversignin.h"

#include "core/server/serverconnection.h"

namespace ServerSignIn {

SignedIn signIn(const ServerAddress &address, const PasswordPrompt &prompt, const std::function<bool()> &shouldStop,
                int patienceMs)
{
    SignedIn signedIn;
    signedIn.credentials = std::make_shared<ServerCredentials>();
    // The last password given: the one that opened the session, if any did.
    std::optional<QString> given;
    // Keeps a copy of the latest answer, because the login reports only success. Without a prompt
    // it answers with nothing, which counts as declining.
    ServerConnection session(address, [&](const PasswordRequest &request) {
        if (given)
            given->fill(QChar(0));
        given = prompt ? prompt(request) : std::nullopt;
        return given;
    });
    session.setStopCheck(shouldStop);
    session.setPatience(patienceMs);
    try {
        session.open();
    } catch (...) {
        if (given)
            given->fill(QChar(0));
        throw;
    }
    if (given) {
        // Has to come before the fill below, which turns the text into zeros.
        signedIn.credentials->remember(*given);
        signedIn.passwordGiven = true;
        given->fill(QChar(0));
    }
    signedIn.user = session.user();
    signedIn.tlsInUse = session.tlsInUse();
    return signedIn;
}

} // namespace ServerSignIn
