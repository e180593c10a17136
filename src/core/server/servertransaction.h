#pragma once

#include "core/server/serverconnection.h"

// A transaction on a server session, begun when made and rolled back
// quietly unless commit() ran (a failure on its way is reported as it was).
// Serializable: what is read inside stays true until the commit, or the
// commit fails with ServerProblem::Conflict and nothing of it is saved.
class ServerTransaction {
public:
    explicit ServerTransaction(ServerConnection &connection,
                               ServerConnection::Isolation isolation = ServerConnection::Isolation::ReadCommitted)
        : m_connection(connection)
    {
        connection.startTransaction(isolation);
    }
    ~ServerTransaction()
    {
        if (!m_committed)
            m_connection.rollbackQuietly();
    }
    ServerTransaction(const ServerTransaction &) = delete;
    ServerTransaction &operator=(const ServerTransaction &) = delete;
    void commit()
    {
        m_committed = true; // a failed commit has ended the transaction too
        m_connection.commit();
    }

private:
    ServerConnection &m_connection;
    bool m_committed = false;
};
