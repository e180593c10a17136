#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type of the data layer. Its message is what the user
// reads (Chinese, naming the file concerned); the engine's own words, when
// there are any, travel beside it for the log. The editors catch it to show
// their error codes; everywhere else it ends the command that ran the
// statement, whose guard shows it in the default error display.
class DatabaseError : public std::exception {
public:
    // `engineCode` is the engine's (extended) result code when the engine
    // reported the failure, 0 otherwise; `detail` the engine's own message.
    explicit DatabaseError(QString message, int engineCode = 0, QString detail = {})
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_engineCode(engineCode),
          m_detail(std::move(detail))
    {
    }

    const QString &message() const noexcept { return m_message; }
    int engineCode() const noexcept { return m_engineCode; }
    // For the log only: never shown, never holds a key.
    const QString &detail() const noexcept { return m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_engineCode;
    QString m_detail;
};

// A statement that was stopped while it ran (the user cancelled it, or a
// newer list took its place). Nothing needs reporting: what was shown before
// stays.
class StatementCancelled : public DatabaseError {
public:
    StatementCancelled() : DatabaseError(QStringLiteral("操作已取消。"), 9 /* SQLITE_INTERRUPT */) {}
};
