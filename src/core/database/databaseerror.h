#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type of the data layer. Nothing but the spot editor catches
// it: it travels up to the application's default error display.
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
