#pragma once

#include "core/database/databaseerror.h"
#include "core/server/serverproblem.h"

// A failure of a directory on a server, as data: the problem, the server's
// SQLSTATE (empty when libpq failed before there was a session, or the
// session broke), the server's address as shown (never a password) and the
// server's or libpq's own words as the detail, for the log only. It is a
// DatabaseError told as a sentence of its own (Kind::Said, engine code 0),
// so that every catch of the data layer's failures takes it as it is.
class ServerError : public DatabaseError {
public:
    enum class When {
        Connecting, // the session could not start
        Working,    // a statement failed
        Saving,     // a change failed: nothing of it was saved (unless the COMMIT was lost)
    };

    ServerError(ServerProblem problem, QString sqlState, const QString &address, When when, QString detail);

    ServerProblem problem() const noexcept { return *serverProblem(); }
    When when() const noexcept { return m_when; }
    // The session is gone: the next statement connects again.
    bool endedSession() const noexcept { return ServerProblems::endsSession(problem()); }

    // The same cause, told as a change that was not saved.
    ServerError asNotSaved(const QString &address) const
    {
        return ServerError(problem(), sqlState(), address, When::Saving, detail());
    }

private:
    When m_when;
};
