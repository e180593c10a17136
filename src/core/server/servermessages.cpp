/*
 * Builds the Chinese sentences a user reads after a server failure, from a ServerProblem, the
 * address and the SQLSTATE. Each public sentence fills one template with the address, the clause
 * from reason() and the advice from a private helper: whatToDoOnConnect() for a session that did
 * not start, whatToDoAfter() for a statement or a change. The templates put the full stop after
 * the clause, so a clause carries none, while each piece of advice brings its own. Nothing is kept
 * between calls.
 */
#include "core/server/servermessages.h"

namespace ServerMessages {

// The switch names each problem and has no default, so a compiler that warns about unhandled
// enumerators can point out a new one that has no clause yet.
QString reason(ServerProblem problem, const QString &sqlState)
{
    switch (problem) {
    case ServerProblem::Unreachable:
        return QStringLiteral("服务器没有响应：它可能没有运行，地址或端口不对，或者网络不通");
    case ServerProblem::Starting:
        return QStringLiteral("服务器正在启动或关闭，暂时不接受连接");
    case ServerProblem::TlsFailed:
        return QStringLiteral("未能建立加密连接：服务器不支持加密，或者它的证书不可信、与地址不符");
    case ServerProblem::PasswordNeeded:
        return QStringLiteral("服务器要求输入密码");
    case ServerProblem::AuthenticationFailed:
        return QStringLiteral("用户名或密码不对，或者服务器不允许这个用户登录");
    case ServerProblem::NoSuchDatabase:
        return QStringLiteral("服务器上没有这个数据库");
    case ServerProblem::TooManyConnections:
        return QStringLiteral("服务器的连接数已满");
    case ServerProblem::ConnectionLost:
        return QStringLiteral("与服务器的连接中断了");
    case ServerProblem::LostDuringCommit:
        return QStringLiteral("与服务器的连接在提交修改时中断，无法确定修改是否已经保存");
    case ServerProblem::PermissionDenied:
        return QStringLiteral("您的账户在服务器上没有这项操作的权限");
    case ServerProblem::ReadOnly:
        return QStringLiteral("服务器上的钓场库现在只能读取，不能修改");
    case ServerProblem::Conflict:
        return QStringLiteral("其他用户在同一时刻修改了同样的内容");
    case ServerProblem::InUse:
        return QStringLiteral("内容正被其他用户修改，等候后仍未释放");
    case ServerProblem::UniqueViolation:
        return QStringLiteral("内容与服务器上已有的内容重复");
    case ServerProblem::ConstraintViolation:
        return QStringLiteral("内容不符合服务器上钓场库定义的约束");
    case ServerProblem::InvalidValue:
        return QStringLiteral("内容的格式不符合服务器上钓场库的要求");
    case ServerProblem::MissingTables:
        return QStringLiteral("服务器上的数据库中没有本程序需要的表或栏目，可能还没有建立钓场库");
    case ServerProblem::DiskFull:
        return QStringLiteral("服务器的磁盘已满");
    case ServerProblem::OutOfMemory:
        return QStringLiteral("服务器内存不足");
    case ServerProblem::TimedOut:
        return QStringLiteral("服务器没有在限定的时间内完成");
    case ServerProblem::UnstorableText:
        return QStringLiteral("内容中含有服务器不能保存的空字符（U+0000）");
    case ServerProblem::Other:
        break;
    }
    // Reached through Other. With the state XX000 the clause ends in （代码 XX000）; with an empty one
    // the brackets are left out altogether.
    return sqlState.isEmpty() ? QStringLiteral("服务器报告了错误")
                              : QStringLiteral("服务器报告了错误（代码 %1）").arg(sqlState);
}

namespace {

// Gives advice for any problem, since the default has a general sentence; a connection message
// therefore does not end at the bare reason.
QString whatToDoOnConnect(ServerProblem problem)
{
    switch (problem) {
    case ServerProblem::Unreachable:
        return QStringLiteral("请确认服务器已经启动、地址和端口无误后再试。");
    case ServerProblem::Starting:
    case ServerProblem::TooManyConnections:
        return QStringLiteral("请稍后再试。");
    case ServerProblem::TlsFailed:
        return QStringLiteral("请向服务器的管理员确认加密连接的设置和证书。");
    case ServerProblem::PasswordNeeded:
        return QStringLiteral("请输入密码后再试。");
    case ServerProblem::AuthenticationFailed:
        return QStringLiteral("请确认用户名和密码，或者向服务器的管理员询问。");
    case ServerProblem::NoSuchDatabase:
        return QStringLiteral("请确认数据库的名称，或者请服务器的管理员建立它。");
    default:
        return QStringLiteral("请稍后再试，或者向服务器的管理员询问。");
    }
}

// What to do about a failed statement, where something helps.
QString whatToDoAfter(ServerProblem problem)
{
    // Problems without useful advice give an empty string. For UniqueViolation the message then
    // simply stops at the full stop that the template puts after the clause.
    switch (problem) {
    case ServerProblem::ConnectionLost:
        return QStringLiteral("服务器恢复后程序会重新连接。");
    case ServerProblem::LostDuringCommit:
        return QStringLiteral("重新连接后请查看修改是否已经保存。");
    case ServerProblem::MissingTables:
        return QStringLiteral("请确认连接的是本程序的钓场库，或者用 --create 在空的数据库中建立它。");
    case ServerProblem::PermissionDenied:
    case ServerProblem::ReadOnly:
        return QStringLiteral("需要修改时，请向服务器的管理员询问。");
    case ServerProblem::Conflict:
    case ServerProblem::InUse:
        return QStringLiteral("请稍后再试。");
    default:
        return {};
    }
}

} // namespace

QString cannotConnect(const QString &address, ServerProblem problem, const QString &sqlState)
{
    // The three texts go into one arg() call, which replaces the markers in a single pass. An
    // address containing %2F stays as it is; with chained calls its %2 would be taken for a marker
    // and replaced by the reason.
    return QStringLiteral("无法连接到服务器上的钓场库“%1”：%2。%3")
        .arg(address, reason(problem, sqlState), whatToDoOnConnect(problem));
}

QString failed(const QString &address, ServerProblem problem, const QString &sqlState)
{
    return QStringLiteral("读写服务器上的钓场库“%1”时出错：%2。%3")
        .arg(address, reason(problem, sqlState), whatToDoAfter(problem));
}

QString notSaved(const QString &address, ServerProblem problem, const QString &sqlState)
{
    // Must be handled before the general sentence, which asserts that nothing was saved. When the
    // session broke during COMMIT nobody knows that, so this one only says that the change may not
    // have been saved.
    if (problem == ServerProblem::LostDuringCommit)
        return QStringLiteral("修改可能没有保存到服务器上的钓场库“%1”：%2。%3")
            .arg(address, reason(problem, sqlState), whatToDoAfter(problem));
    return QStringLiteral("修改未能保存到服务器上的钓场库“%1”：%2。没有保存任何内容。%3")
        .arg(address, reason(problem, sqlState), whatToDoAfter(problem));
}

} // namespace ServerMessages
