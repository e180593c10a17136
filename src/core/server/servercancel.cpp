/*
 * Changes the cancel key, running count and stop flag under one mutex, and sends PQcancel from a
 * detached thread outside it.
 */
#include "core/server/servercancel.h"

#include <libpq-fe.h>

#include <thread>

void ServerCancel::cancel()
{
    std::shared_ptr<PGcancel> key;
    {
        std::lock_guard lock(m_mutex);
        if (m_running == 0)
            return;
        m_requested = true;
        key = m_key;
    }
    if (!key)
        return;
    // The copied key keeps the PGcancel alive if setKey() replaces it before this thread is done.
    std::thread([key] {
        char error[256];
        PQcancel(key.get(), error, int(sizeof error));
    }).detach();
}

void ServerCancel::setKey(pg_cancel *key)
{
    std::lock_guard lock(m_mutex);
    m_key = std::shared_ptr<PGcancel>(key, [](PGcancel *k) { PQfreeCancel(k); });
}

void ServerCancel::begin()
{
    std::lock_guard lock(m_mutex);
    if (m_running++ == 0)
        m_requested = false;
}

void ServerCancel::end()
{
    std::lock_guard lock(m_mutex);
    if (m_running > 0)
        --m_running;
}
