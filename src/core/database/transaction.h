#pragma once

#include "core/database/connection.h"
#include "core/database/databaseerror.h"

// A transaction begun when made and rolled back quietly unless commit() ran
// (a failure on its way is reported as it was). `immediate`: the write lock
// is taken at once, so that what is read inside stays true until the commit.
class Transaction {
public:
    explicit Transaction(Connection &connection, bool immediate = false) : m_connection(connection)
    {
        immediate ? connection.startWriteLockedTransaction() : connection.startTransaction();
    }
    ~Transaction()
    {
        try {
            if (!m_committed)
                m_connection.rollback();
        } catch (const DatabaseError &) {
            // The failure on its way is the one to report.
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit() { m_connection.commit(); m_committed = true; }

private:
    Connection &m_connection;
    bool m_committed = false;
};
