#include "core/server/serverproblem.h"

namespace ServerProblems {

ServerProblem ofSqlState(const QString &sqlState, bool duringConnect)
{
    const QString code = sqlState.toUpper();
    const QStringView category = QStringView(code).left(2);
    if (code == QLatin1String("57P03"))
        return ServerProblem::Starting;
    if (code == QLatin1String("57P01") || code == QLatin1String("57P02"))
        return duringConnect ? ServerProblem::Starting : ServerProblem::ConnectionLost;
    if (code == QLatin1String("57014"))
        return ServerProblem::TimedOut;
    if (code == QLatin1String("3D000"))
        return ServerProblem::NoSuchDatabase;
    if (code == QLatin1String("53300"))
        return ServerProblem::TooManyConnections;
    if (code == QLatin1String("53100"))
        return ServerProblem::DiskFull;
    if (code == QLatin1String("53200"))
        return ServerProblem::OutOfMemory;
    if (code == QLatin1String("42501"))
        return ServerProblem::PermissionDenied;
    if (code == QLatin1String("25006"))
        return ServerProblem::ReadOnly;
    if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
        return ServerProblem::Conflict;
    if (code == QLatin1String("55P03"))
        return ServerProblem::InUse;
    if (code == QLatin1String("23505"))
        return ServerProblem::UniqueViolation;
    if (code == QLatin1String("22021") || code == QLatin1String("22P05"))
        return ServerProblem::UnstorableText;
    if (code == QLatin1String("42P01") || code == QLatin1String("42703") || code == QLatin1String("42883")
        || code == QLatin1String("42704"))
        return ServerProblem::MissingTables;
    if (category == QLatin1String("28"))
        return ServerProblem::AuthenticationFailed;
    if (category == QLatin1String("08"))
        return duringConnect ? ServerProblem::Unreachable : ServerProblem::ConnectionLost;
    if (category == QLatin1String("23"))
        return ServerProblem::ConstraintViolation;
    if (category == QLatin1String("22"))
        return ServerProblem::InvalidValue;
    return ServerProblem::Other;
}

bool endsSession(ServerProblem problem)
{
    return problem == ServerProblem::ConnectionLost || problem == ServerProblem::LostDuringCommit;
}

} // namespace ServerProblems
