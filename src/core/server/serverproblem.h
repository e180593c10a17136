#pragma once

#include <QString>

// Why a directory on a PostgreSQL server could not be reached, read or
// written: the server's SQLSTATE (or, before there is a session, what libpq
// could tell) sorted into the cases that the user is told apart.
enum class ServerProblem {
    Unreachable,          // no server answers at the address
    Starting,             // the server is starting or shutting down (57P03)
    TlsFailed,            // TLS was demanded but not offered, or the certificate is not trusted
    PasswordNeeded,       // the server asks for a password and none was given
    AuthenticationFailed, // wrong password, unknown user, or a login the server does not allow (28xxx)
    NoSuchDatabase,       // 3D000
    TooManyConnections,   // 53300
    ConnectionLost,       // the session ended while in use (08xxx, 57P01, 57P02, or the socket closed)
    LostDuringCommit,     // ... while COMMIT was on its way: whether it took effect is unknown
    PermissionDenied,     // 42501: the role may not do this (a member who may only read)
    ReadOnly,             // 25006: a read-only transaction or a standby server
    Conflict,             // 40001, 40P01: another session changed the same rows at the same moment
    InUse,                // 55P03: a lock the statement needed was not given in time
    UniqueViolation,      // 23505
    ConstraintViolation,  // another class 23 code
    InvalidValue,         // class 22: a value the column's type does not take
    MissingTables,        // 42P01, 42703, 42883, 42704: not the directory's tables
    DiskFull,             // 53100
    OutOfMemory,          // 53200
    TimedOut,             // 57014 without a cancel from the program, or a connection that took too long
    UnstorableText,       // a value holds U+0000, which a server's text cannot hold
    Other,                // see the SQLSTATE
};

namespace ServerProblems {

// The problem a SQLSTATE stands for; `duringConnect` tells a session that
// could not start (57P01 while logging in is a server shutting down) from one
// that ended.
ServerProblem ofSqlState(const QString &sqlState, bool duringConnect = false);
// Whether the session is gone with it.
bool endsSession(ServerProblem problem);

} // namespace ServerProblems
