#pragma once

#include "core/server/serverproblem.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// The one exception type of the data layer, as data: what failed, on which
// file, and why as the engine (its result code) or the system (errno) gave
// it. The sentence the user reads (Chinese, naming the file) is made from
// these by the message catalogue, DatabaseMessages::sentence; the engine's
// own words travel beside it for the log. The editors catch it to show their
// error codes; everywhere else it ends the command that ran the statement,
// whose guard shows it in the default error display.
class DatabaseError : public std::exception {
public:
    enum class Kind {
        Said,      // a sentence of its own, given whole
        Statement, // a statement on the directory at path() failed
        NotSaved,  // a change to the directory at path() failed and was rolled back
        Write,     // the file at path(), as the user named it, could not be written
        BackUp,    // no back-up was made at path()
        Import,    // the file named path() (as chosen) cannot be imported: reason() says why, in sentences
    };

    // Kind::Said. `engineCode` is the engine's (extended) result code when
    // the engine reported the failure, 0 otherwise; `detail` its own message.
    explicit DatabaseError(QString message, int engineCode = 0, QString detail = {})
        : DatabaseError(Kind::Said, {}, engineCode, 0, std::move(message), std::move(detail))
    {
    }
    // `systemError` is errno when the system refused, 0 otherwise; `reason`
    // a clause without a full stop for a cause that has neither code.
    DatabaseError(Kind kind, QString path, int engineCode, int systemError, QString reason = {}, QString detail = {});

    // The same cause, told as a failure of `kind` about `path`.
    DatabaseError as(Kind kind, const QString &path) const
    {
        return DatabaseError(kind, path, m_engineCode, m_systemError, m_reason,
                             m_detail.isEmpty() ? m_message : m_detail);
    }

    Kind kind() const noexcept { return m_kind; }
    const QString &path() const noexcept { return m_path; }
    int engineCode() const noexcept { return m_engineCode; }
    int systemError() const noexcept { return m_systemError; }
    const QString &reason() const noexcept { return m_reason; }
    // What the user reads.
    const QString &message() const noexcept { return m_message; }
    // For the log only: never shown, never holds a key.
    const QString &detail() const noexcept { return m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // A failure of a directory on a server: why, as the program tells the
    // cases apart, and the server's SQLSTATE (empty when there was none).
    // Nothing for any other failure. Kept here rather than in ServerError
    // alone, so that a copy made as a DatabaseError (a list's failure sent
    // to the window) still tells it.
    const std::optional<ServerProblem> &serverProblem() const noexcept { return m_serverProblem; }
    const QString &sqlState() const noexcept { return m_sqlState; }

protected:
    void setServerProblem(ServerProblem problem, QString sqlState)
    {
        m_serverProblem = problem;
        m_sqlState = std::move(sqlState);
    }

private:
    Kind m_kind;
    QString m_path;
    int m_engineCode;
    int m_systemError;
    QString m_reason;
    QString m_detail;
    QString m_message;
    QByteArray m_utf8;
    std::optional<ServerProblem> m_serverProblem;
    QString m_sqlState;
};

// Work stopped on request while it ran, by the user (a cancelled list, copy,
// import or job) or by a newer list that took its place. Nothing needs
// reporting: what was shown before stays.
class StoppedOnRequest : public DatabaseError {
public:
    StoppedOnRequest() : DatabaseError(QStringLiteral("操作已取消。"), 9 /* SQLITE_INTERRUPT */) {}
};
