#pragma once

#include "core/server/serverlogin.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// The password that opened the directory's server in this run of the
// program, in memory only and for as long as the directory is open: every
// session the program makes to that server (the list readers', the change
// feed's, a session that comes back after the server was away) logs in with
// it rather than asking again. Never written anywhere; overwritten when it
// is forgotten or replaced. Shared between threads.
class ServerCredentials {
public:
    ServerCredentials() = default;
    ~ServerCredentials() { forget(); }
    ServerCredentials(const ServerCredentials &) = delete;
    ServerCredentials &operator=(const ServerCredentials &) = delete;

    void remember(const QString &password);
    void forget();
    std::optional<QString> password() const;

    // Answers a login's question with the password kept, once: a refused
    // one is not tried again (the login then fails, saying why).
    static PasswordPrompt answering(std::shared_ptr<const ServerCredentials> credentials);

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_password;
};
