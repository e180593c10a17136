#pragma once

#include "core/server/serverproblem.h"

#include <QString>

// What the user reads when a directory on a server cannot be reached, read
// or written: Chinese sentences that name the server (its address as
// ServerAddress::shown() gives it, never a password), say why and, where it
// helps, what to do. The server's own words never reach the user; they go
// to the log and the error's detail.
namespace ServerMessages {

// Why, as a clause without a full stop: "与服务器的连接中断了", ...
// `sqlState` only fills in the code of ServerProblem::Other.
QString reason(ServerProblem problem, const QString &sqlState = {});

// "无法连接到服务器上的钓场库“ADDRESS”：WHY。WHAT TO DO。"
QString cannotConnect(const QString &address, ServerProblem problem, const QString &sqlState = {});
// "读写服务器上的钓场库“ADDRESS”时出错：WHY。" and, where there is one, what to do.
QString failed(const QString &address, ServerProblem problem, const QString &sqlState = {});
// A change that did not reach the server: nothing of it was saved (a lost
// COMMIT says instead that it may have been).
QString notSaved(const QString &address, ServerProblem problem, const QString &sqlState = {});

} // namespace ServerMessages
