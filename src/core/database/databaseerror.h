#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type of the data layer. The editors catch it to show
// their error codes; everywhere else it ends the command that ran the
// statement, whose guard shows it in the default error display.
class DatabaseError : public std::exception {
public:
    // `engineCode` is the engine's (extended) result code when the engine
    // reported the failure, 0 otherwise.
    explicit DatabaseError(QString message, int engineCode = 0)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_engineCode(engineCode) {}

    const QString &message() const noexcept { return m_message; }
    int engineCode() const noexcept { return m_engineCode; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_engineCode;
};

// A statement that was stopped while it ran (the user cancelled it, or a
// newer list took its place). Nothing needs reporting: what was shown before
// stays.
class StatementCancelled : public DatabaseError {
public:
    StatementCancelled() : DatabaseError(QStringLiteral("The statement was cancelled."), 9 /* SQLITE_INTERRUPT */) {}
};
