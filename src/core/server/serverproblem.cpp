/*
 * Sorts a five-character SQLSTATE into a ServerProblem, going from the particular to the general:
 * the two shutdown codes, then a table of exact codes, then the code's class, and Other for the
 * rest. The moment of the failure matters only for the shutdown codes and class 08.
 */
#include "core/server/serverproblem.h"

#include <QHash>

namespace ServerProblems {

ServerProblem ofSqlState(const QString &sqlState, bool duringConnect)
{
    // The table and the comparisons below are in capitals, so 40p01 is found as 40P01.
    const QString code = sqlState.toUpper();
    // A server shutting down ends a session with 57P01 or 57P02; while
    // logging in that is a server that is going away (or not up yet).
    if (code == QLatin1String("57P01") || code == QLatin1String("57P02"))
        return duringConnect ? ServerProblem::Starting : ServerProblem::ConnectionLost;
    // Built once, on the first call. It has to be searched before the classes: 23505 is a
    // UniqueViolation here, while 23503 is not listed and becomes a ConstraintViolation through
    // its class 23.
    static const QHash<QString, ServerProblem> byCode = {
        {QStringLiteral("57P03"), ServerProblem::Starting},
        {QStringLiteral("57014"), ServerProblem::TimedOut},
        {QStringLiteral("3D000"), ServerProblem::NoSuchDatabase},
        {QStringLiteral("53300"), ServerProblem::TooManyConnections},
        {QStringLiteral("53100"), ServerProblem::DiskFull},
        {QStringLiteral("53200"), ServerProblem::OutOfMemory},
        {QStringLiteral("42501"), ServerProblem::PermissionDenied},
        {QStringLiteral("25006"), ServerProblem::ReadOnly},
        {QStringLiteral("40001"), ServerProblem::Conflict},
        {QStringLiteral("40P01"), ServerProblem::Conflict},
        {QStringLiteral("55P03"), ServerProblem::InUse},
        {QStringLiteral("23505"), ServerProblem::UniqueViolation},
        {QStringLiteral("22021"), ServerProblem::UnstorableText},
        {QStringLiteral("22P05"), ServerProblem::UnstorableText},
        {QStringLiteral("42P01"), ServerProblem::MissingTables},
        {QStringLiteral("42703"), ServerProblem::MissingTables},
        {QStringLiteral("42883"), ServerProblem::MissingTables},
        {QStringLiteral("42704"), ServerProblem::MissingTables},
    };
    if (const auto found = byCode.constFind(code); found != byCode.constEnd())
        return *found;
    // Then by class, the code's first two characters.
    const QStringView category = QStringView(code).left(2);
    if (category == QLatin1String("28"))
        return ServerProblem::AuthenticationFailed;
    if (category == QLatin1String("08"))
        return duringConnect ? ServerProblem::Unreachable : ServerProblem::ConnectionLost;
    if (category == QLatin1String("23"))
        return ServerProblem::ConstraintViolation;
    if (category == QLatin1String("22"))
        return ServerProblem::InvalidValue;
    // An empty SQLSTATE ends here too, as its class is empty and matches none above.
    return ServerProblem::Other;
}

bool endsSession(ServerProblem problem)
{
    // ofSqlState() gives ConnectionLost but not LostDuringCommit: a code alone does not tell that
    // a COMMIT was under way, so that case has to be set by whoever knows it.
    return problem == ServerProblem::ConnectionLost || problem == ServerProblem::LostDuringCommit;
}

} // namespace ServerProblems
