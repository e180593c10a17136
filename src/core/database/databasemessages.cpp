#include "core/database/databasemessages.h"

#include "core/database/databaseerror.h"

#include <QDir>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

namespace DatabaseMessages {

namespace {

// Extended codes, spelled out for engines whose header predates them.
constexpr int kReadOnlyFileMoved = SQLITE_READONLY | (4 << 8);
// An extended code holds the primary code in its low byte and the variant above it: 8 + 6 * 256 =
// 1544 here, and 1544 & 0xff gives SQLITE_READONLY, 8, again.
constexpr int kReadOnlyFolder = SQLITE_READONLY | (6 << 8);

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A table or column the program needs is not in the file: a file of another
// program, or one with another layout.
bool namesMissingPart(const QString &engineText)
{
    // Matches the start of the engine's English text, so a message with other words put before it
    // would not be recognised.
    return engineText.startsWith(QLatin1String("no such table")) || engineText.startsWith(QLatin1String("no such column"));
}

// What each of a table's codes stands for.
template <typename T>
struct Coded {
    std::initializer_list<int> codes;
    T value;
};

template <typename T>
std::optional<T> lookUp(std::initializer_list<Coded<T>> table, int code)
{
    for (const Coded<T> &entry : table)
        if (std::find(entry.codes.begin(), entry.codes.end(), code) != entry.codes.end())
            return entry.value;
    return std::nullopt;
}

// Why the system refused to write or read a file, from its error number
// (errno): the number for the rarer ones, never the system's own (English) words.
QString fileReason(int errorNumber)
{
    const std::optional<const char16_t *> why = lookUp<const char16_t *>(
        {
            {{ENOENT}, u"所在的文件夹不存在"},
            {{ENOTDIR}, u"路径中有一段不是文件夹"},
            {{EISDIR}, u"这是一个文件夹"},
            {{EACCES, EPERM}, u"没有写入这个位置的权限"},
            {{EROFS}, u"所在的磁盘是只读的"},
            {{ENOSPC, EDQUOT}, u"磁盘已满"},
            {{ENAMETOOLONG}, u"文件名太长"},
            {{EIO}, u"读写磁盘时出错"},
            {{EEXIST}, u"已有同名的文件"},
            {{EMFILE, ENFILE}, u"同时打开的文件太多"},
            {{ELOOP}, u"路径中的符号链接太多或绕成了圈"},
            {{EXDEV}, u"不能在不同的磁盘之间移动文件"},
            {{EBUSY, ETXTBSY}, u"文件正被其他程序使用"},
            {{EFBIG}, u"文件太大，文件系统不支持"},
            {{ENOMEM}, u"内存不足"},
            {{EINVAL}, u"文件名或位置无效"},
        },
        errorNumber);
    return why ? QString::fromUtf16(*why) : QStringLiteral("系统报告了错误（错误代码 %1）").arg(errorNumber);
}

// Why the engine failed, from its (extended) result code. `engineText` (the
// engine's message) only tells a file without the directory's tables from
// other failures of the same code.
QString reason(int engineCode, const QString &engineText = {})
{
    if ((engineCode & 0xff) == SQLITE_ERROR && namesMissingPart(engineText))
        return QStringLiteral("文件中没有本程序需要的表或栏目，可能不是本程序的钓场库");
    // Two extended codes have reasons of their own; the rest go by the primary code.
    const int code = engineCode == kReadOnlyFileMoved || engineCode == kReadOnlyFolder ? engineCode : engineCode & 0xff;
    const std::optional<const char16_t *> why = lookUp<const char16_t *>(
        {
            {{kReadOnlyFileMoved}, u"钓场库文件已被移走或替换"},
            {{kReadOnlyFolder}, u"钓场库所在的文件夹不允许写入"},
            {{SQLITE_BUSY, SQLITE_LOCKED}, u"钓场库正被其他程序使用，等候数秒后仍未释放"},
            {{SQLITE_READONLY}, u"钓场库文件是只读的"},
            {{SQLITE_PERM, SQLITE_AUTH}, u"没有读写钓场库文件的权限"},
            {{SQLITE_FULL}, u"磁盘已满"},
            {{SQLITE_IOERR}, u"读写磁盘时出错"},
            {{SQLITE_CORRUPT}, u"钓场库文件已损坏"},
            {{SQLITE_NOTADB}, u"文件不是钓场库、已损坏，或者密钥不对"},
            {{SQLITE_CANTOPEN}, u"无法打开或建立钓场库的文件，所在的文件夹可能不允许写入"},
            {{SQLITE_NOMEM}, u"内存不足"},
            {{SQLITE_TOOBIG}, u"内容太长，超出了数据库引擎的上限"},
            {{SQLITE_CONSTRAINT}, u"内容不符合钓场库文件中定义的约束"},
            {{SQLITE_NOLFS}, u"文件太大，文件系统不支持"},
            {{SQLITE_INTERRUPT}, u"操作已取消"},
        },
        code);
    if (why)
        return QString::fromUtf16(*why);
    return QStringLiteral("数据库引擎报告了错误（代码 %1）").arg(engineCode);
}

// Why `error` happened, as a clause without a full stop: from its errno, else
// its engine code, else the reason it was given.
QString reasonOf(const DatabaseError &error)
{
    if (error.systemError() != 0)
        return fileReason(error.systemError());
    if (error.engineCode() != 0)
        return reason(error.engineCode(), error.detail());
    // DatabaseError::as() carries a Kind::Said sentence over as the reason of another kind; with
    // its full stop left on, the back-up sentence would read “。。”.
    QString why = error.reason();
    if (why.endsWith(QChar(0x3002))) // 。: a sentence of its own told as a cause
        why.chop(1);
    return why;
}

} // namespace

// Extended codes count too: 517 & 0xff is 5, SQLITE_BUSY. Connection throws StatementCancelled
// instead of an error when this is true and the stop check ended the wait, so a code added here
// changes that choice as well.
bool isBusy(int engineCode)
{
    const int primary = engineCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

OpenProblem openProblemOf(int engineCode)
{
    return lookUp<OpenProblem>({{{SQLITE_NOTADB}, OpenProblem::NotADatabaseOrWrongKey},
                                {{SQLITE_CORRUPT}, OpenProblem::Damaged},
                                {{SQLITE_BUSY, SQLITE_LOCKED}, OpenProblem::InUse},
                                {{SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_AUTH, SQLITE_READONLY}, OpenProblem::NoAccess}},
                               engineCode & 0xff)
        .value_or(OpenProblem::Other);
}

QString cannotOpen(const QString &path, OpenProblem problem, int engineCode, const QString &library,
                   const QString &engineText)
{
    // Why, and what to do.
    static const std::map<OpenProblem, std::pair<QString, QString>> said = {
        {OpenProblem::Missing,
         {QStringLiteral("文件不存在"), QStringLiteral("请把钓场库文件放回这个位置（例如从备份复制过来，并改名为“%1”）。")}},
        {OpenProblem::NotADatabaseOrWrongKey,
         {QStringLiteral("文件不是钓场库、已损坏，或者密钥不对"),
          QStringLiteral("请确认使用的密钥正确；如果文件已损坏，请用备份替换它。")}},
        {OpenProblem::Damaged, {QStringLiteral("文件已损坏"), QStringLiteral("请用备份替换它。")}},
        {OpenProblem::NotEncrypted,
         {QStringLiteral("文件没有加密，本程序不读写未加密的钓场库"), QStringLiteral("请换用加密的钓场库文件。")}},
        {OpenProblem::NoKey,
         {QStringLiteral("没有设置钓场库的密钥，本程序不会不加密地打开钓场库"), QStringLiteral("请设置密钥后再打开。")}},
        {OpenProblem::NoEngine, {QStringLiteral("无法载入数据库引擎“%1”"), QStringLiteral("请重新安装本程序。")}},
        {OpenProblem::EngineWithoutEncryption,
         {QStringLiteral("数据库引擎“%1”不支持加密"), QStringLiteral("请重新安装本程序。")}},
        {OpenProblem::NoAccess,
         {QStringLiteral("没有读写这个文件或它所在文件夹的权限"),
          QStringLiteral("请检查文件和文件夹的权限，或把钓场库放到可以写入的文件夹中。")}},
        {OpenProblem::InUse,
         {QStringLiteral("文件正被其他程序使用，等候数秒后仍未释放"), QStringLiteral("请关闭正在使用它的程序后再试。")}},
        {OpenProblem::Other, {QString(), QStringLiteral("请检查这个文件后再试。")}},
    };
    auto [why, todo] = said.at(problem);
    if (problem == OpenProblem::Missing)
        todo = todo.arg(QFileInfo(path).fileName());
    else if (problem == OpenProblem::NoEngine || problem == OpenProblem::EngineWithoutEncryption)
        why = why.arg(library);
    else if (problem == OpenProblem::Other)
        why = reason(engineCode, engineText);
    return QStringLiteral("无法打开钓场库“%1”：%2。%3").arg(shown(path), why, todo);
}

QString editorReason(const DatabaseError &error)
{
    // Without an engine code, message() is already a whole sentence; with one, the ending is added
    // below: SQLITE_FULL, 13, gives “磁盘已满，没有保存任何内容。”
    if (error.engineCode() == 0)
        return error.message();
    return reason(error.engineCode(), error.detail()) + QStringLiteral("，没有保存任何内容。");
}

QString sentence(const DatabaseError &error)
{
    switch (error.kind()) {
    case DatabaseError::Kind::Said:
        break;
    case DatabaseError::Kind::Statement:
        // A keyed file without the directory's tables opens, and fails at its first list.
        return QStringLiteral("读写钓场库“%1”时出错：%2。").arg(shown(error.path()), reasonOf(error))
               + ((error.engineCode() & 0xff) == SQLITE_ERROR && namesMissingPart(error.detail())
                      ? QStringLiteral("请确认打开的是本程序的钓场库文件，或用备份替换它。")
                      : QString());
    case DatabaseError::Kind::NotSaved:
        return QStringLiteral("修改未能保存到钓场库“%1”：%2。没有保存任何内容。").arg(shown(error.path()), reasonOf(error));
    case DatabaseError::Kind::Write:
        return QStringLiteral("无法写入“%1”：%2").arg(shown(error.path()), reasonOf(error));
    case DatabaseError::Kind::BackUp:
        return QStringLiteral("无法备份到“%1”：%2。没有建立备份。").arg(shown(error.path()), reasonOf(error));
    case DatabaseError::Kind::Import:
        return QStringLiteral("无法导入“%1”：%2").arg(error.path(), error.reason());
    }
    return error.reason();
}

} // namespace DatabaseMessages

// Made here, from the data, so that every failure is said by the catalogue.
DatabaseError::DatabaseError(Kind kind, QString path, int engineCode, int systemError, QString reason, QString detail)
    : m_kind(kind), m_path(std::move(path)), m_engineCode(engineCode), m_systemError(systemError),
      m_reason(std::move(reason)), m_detail(std::move(detail)), m_message(DatabaseMessages::sentence(*this)),
      m_utf8(m_message.toUtf8())
{
}
