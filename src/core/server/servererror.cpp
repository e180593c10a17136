/*
 * Builds the exception for a failed server call: the moment of failure picks the sentence, which
 * goes to the base class with the detail.
 */
#include "core/server/servererror.h"

#include "core/server/servermessages.h"

namespace {

QString sentence(ServerProblem problem, const QString &sqlState, const QString &address, ServerError::When when)
{
    switch (when) {
    case ServerError::When::Connecting:
        return ServerMessages::cannotConnect(address, problem, sqlState);
    case ServerError::When::Working:
        return ServerMessages::failed(address, problem, sqlState);
    case ServerError::When::Saving:
        break;
    }
    return ServerMessages::notSaved(address, problem, sqlState);
}

} // namespace

ServerError::ServerError(ServerProblem problem, QString sqlState, const QString &address, When when, QString detail)
    : DatabaseError(sentence(problem, sqlState, address, when), 0, std::move(detail)), m_when(when)
{
    // sqlState is moved only here, because sentence() still reads it in the initializer above.
    setServerProblem(problem, std::move(sqlState));
}
