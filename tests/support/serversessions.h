#pragma once

#include "core/server/serverconnection.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// What the tests of a directory on a server share: an address from a URI
// the test made, the failure a piece of work ends in, and a password prompt
// that answers from a list and keeps what it was asked.

inline ServerAddress addressOf(const QString &uri)
{
    const std::optional<ServerAddress> address = ServerAddress::parse(uri);
    if (!address)
        qFatal("not an address: %s", qPrintable(uri));
    return *address;
}

template <typename Work>
std::optional<ServerError> serverErrorOf(Work work)
{
    try {
        work();
    } catch (const ServerError &error) {
        return error;
    }
    return std::nullopt;
}

struct Prompt {
    QStringList answers; // one per question; an empty text answers 取消
    QList<PasswordRequest> asked;

    PasswordPrompt callback()
    {
        return [this](const PasswordRequest &request) -> std::optional<QString> {
            asked.append(request);
            const QString answer = answers.value(asked.size() - 1);
            return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
        };
    }
};
