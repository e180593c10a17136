#pragma once

#include <atomic>
#include <memory>
#include <mutex>

struct pg_cancel;

// A session's cancel key and whether a command runs on it, shared between
// the session's thread and whoever may stop that command from another
// thread (the window's 取消 while a list is read). The cancel request goes
// out on a thread of its own: it opens a connection to the server, which
// may take long when the server has vanished, and no caller waits for that.
class ServerCancel {
public:
    // Stops the command running now; nothing when none runs (a command sent
    // after this returned is not stopped).
    void cancel();

    // The session's side: its cancel key (taken over; null when there is no
    // session), and each command from its sending to its last result.
    void setKey(pg_cancel *key);
    void begin();
    void end();
    // Whether the command running now (or the last one) was to be stopped.
    bool requested() const { return m_requested; }

private:
    std::mutex m_mutex;
    std::shared_ptr<pg_cancel> m_key;
    int m_running = 0;
    std::atomic<bool> m_requested{false};
};
