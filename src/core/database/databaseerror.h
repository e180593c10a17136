#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type of the data layer. The spot editor catches it to show
// its error codes; everywhere else it ends the command that ran the statement,
// whose guard shows it in the default error display.
class DatabaseError : public std::exception {
public:
    explicit DatabaseError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A statement the user stopped while it ran. Nothing needs reporting: the
// command that ran it ends and what was shown before stays.
class StatementCancelled : public DatabaseError {
public:
    StatementCancelled() : DatabaseError(QStringLiteral("The statement was cancelled.")) {}
};
