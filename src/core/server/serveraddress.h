#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Where a directory on a PostgreSQL server is: a connection URI
// (`postgresql://user@host:port/database?sslmode=verify-full`) or libpq's
// `key=value` text, read by libpq itself. A password written into it is
// used when connecting and nowhere else: shown() leaves it out, and so does
// every message.
class ServerAddress {
public:
    // Nothing, with `why` set (Chinese, the text not repeated: it may hold a
    // password), when `text` is neither.
    static std::optional<ServerAddress> parse(const QString &text, QString *why = nullptr);

    // The address as the user reads it: "user@host:port/database".
    QString shown() const;
    // What was given for a libpq keyword ("host", "sslmode", ...); empty when nothing.
    QString option(const char *keyword) const;
    // The TLS mode connecting will use: "prefer" unless the address says.
    QString sslMode() const;
    // Whether connecting demands TLS (sslmode require, verify-ca or verify-full).
    bool requiresTls() const;

    // The keywords and values to connect with, in order (a later one wins):
    // the program's defaults (sslmode=prefer, a connect timeout, TCP
    // keep-alives so that a server that vanished is noticed), what the
    // address gives, and what the program needs whatever it says (UTF-8).
    QList<QPair<QByteArray, QByteArray>> connectOptions() const;

    // A connect timeout the address gives, else the program's, in seconds.
    int connectTimeoutSeconds() const;

private:
    QList<QPair<QByteArray, QByteArray>> m_given;
};
