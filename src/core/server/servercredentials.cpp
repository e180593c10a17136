/*
 * Holds one optional password under a mutex; a prompt from answering() reads it at each login, so
 * a later remember() or forget() takes effect there.
 */
#include "core/server/servercredentials.h"

void ServerCredentials::remember(const QString &password)
{
    std::lock_guard lock(m_mutex);
    if (m_password)
        m_password->fill(QChar(0));
    m_password = password;
}

void ServerCredentials::forget()
{
    std::lock_guard lock(m_mutex);
    if (m_password)
        m_password->fill(QChar(0));
    m_password.reset();
}

std::optional<QString> ServerCredentials::password() const
{
    std::lock_guard lock(m_mutex);
    return m_password;
}

PasswordPrompt ServerCredentials::answering(std::shared_ptr<const ServerCredentials> credentials)
{
    // The closure shares ownership, so the credentials last as long as the prompt does.
    return [credentials = std::move(credentials)](const PasswordRequest &request) -> std::optional<QString> {
        if (!credentials || request.previousRefused)
            return std::nullopt;
        return credentials->password();
    };
}
