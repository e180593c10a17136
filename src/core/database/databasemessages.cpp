#include "core/database/databasemessages.h"

#include "core/database/databaseerror.h"

#include <QDir>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <cerrno>

namespace DatabaseMessages {

namespace {

// Extended codes, spelled out for engines whose header predates them.
constexpr int kReadOnlyFileMoved = SQLITE_READONLY | (4 << 8);
constexpr int kReadOnlyFolder = SQLITE_READONLY | (6 << 8);

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A table or column the program needs is not in the file: a file of another
// program, or one with another layout.
bool namesMissingPart(const QString &engineText)
{
    return engineText.startsWith(QLatin1String("no such table")) || engineText.startsWith(QLatin1String("no such column"));
}

} // namespace

QString fileReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("所在的文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一段不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入这个位置的权限");
    case EROFS:
        return QStringLiteral("所在的磁盘是只读的");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EIO:
        return QStringLiteral("读写磁盘时出错");
    case EEXIST:
        return QStringLiteral("已有同名的文件");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同时打开的文件太多");
    case ELOOP:
        return QStringLiteral("路径中的符号链接太多或绕成了圈");
    case EXDEV:
        return QStringLiteral("不能在不同的磁盘之间移动文件");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被其他程序使用");
    case EFBIG:
        return QStringLiteral("文件太大，文件系统不支持");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EINVAL:
        return QStringLiteral("文件名或位置无效");
    default:
        return QStringLiteral("系统报告了错误（错误代码 %1）").arg(errorNumber);
    }
}

QString reason(int engineCode, const QString &engineText)
{
    switch (engineCode) {
    case kReadOnlyFileMoved:
        return QStringLiteral("钓场库文件已被移走或替换");
    case kReadOnlyFolder:
        return QStringLiteral("钓场库所在的文件夹不允许写入");
    default:
        break;
    }
    switch (engineCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("钓场库正被其他程序使用，等候数秒后仍未释放");
    case SQLITE_READONLY:
        return QStringLiteral("钓场库文件是只读的");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有读写钓场库文件的权限");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_IOERR:
        return QStringLiteral("读写磁盘时出错");
    case SQLITE_CORRUPT:
        return QStringLiteral("钓场库文件已损坏");
    case SQLITE_NOTADB:
        return QStringLiteral("文件不是钓场库、已损坏，或者密钥不对");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开或建立钓场库的文件，所在的文件夹可能不允许写入");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_TOOBIG:
        return QStringLiteral("内容太长，超出了数据库引擎的上限");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("内容不符合钓场库文件中定义的约束");
    case SQLITE_NOLFS:
        return QStringLiteral("文件太大，文件系统不支持");
    case SQLITE_INTERRUPT:
        return QStringLiteral("操作已取消");
    case SQLITE_ERROR:
        if (namesMissingPart(engineText))
            return QStringLiteral("文件中没有本程序需要的表或栏目，可能不是本程序的钓场库");
        break;
    default:
        break;
    }
    return QStringLiteral("数据库引擎报告了错误（代码 %1）").arg(engineCode);
}

bool isBusy(int engineCode)
{
    const int primary = engineCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

OpenProblem openProblemOf(int engineCode)
{
    switch (engineCode & 0xff) {
    case SQLITE_NOTADB:
        return OpenProblem::NotADatabaseOrWrongKey;
    case SQLITE_CORRUPT:
        return OpenProblem::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OpenProblem::InUse;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY:
        return OpenProblem::NoAccess;
    default:
        return OpenProblem::Other;
    }
}

QString cannotOpen(const QString &path, OpenProblem problem, int engineCode, const QString &library,
                   const QString &engineText)
{
    QString why;
    QString todo;
    switch (problem) {
    case OpenProblem::Missing:
        why = QStringLiteral("文件不存在");
        todo = QStringLiteral("请把钓场库文件放回这个位置（例如从备份复制过来，并改名为“%1”）。")
                   .arg(QFileInfo(path).fileName());
        break;
    case OpenProblem::NotADatabaseOrWrongKey:
        why = QStringLiteral("文件不是钓场库、已损坏，或者密钥不对");
        todo = QStringLiteral("请确认使用的密钥正确；如果文件已损坏，请用备份替换它。");
        break;
    case OpenProblem::Damaged:
        why = QStringLiteral("文件已损坏");
        todo = QStringLiteral("请用备份替换它。");
        break;
    case OpenProblem::NotEncrypted:
        why = QStringLiteral("文件没有加密，本程序不读写未加密的钓场库");
        todo = QStringLiteral("请换用加密的钓场库文件。");
        break;
    case OpenProblem::NoKey:
        why = QStringLiteral("没有设置钓场库的密钥，本程序不会不加密地打开钓场库");
        todo = QStringLiteral("请设置密钥后再打开。");
        break;
    case OpenProblem::NoEngine:
        why = QStringLiteral("无法载入数据库引擎“%1”").arg(library);
        todo = QStringLiteral("请重新安装本程序。");
        break;
    case OpenProblem::EngineWithoutEncryption:
        why = QStringLiteral("数据库引擎“%1”不支持加密").arg(library);
        todo = QStringLiteral("请重新安装本程序。");
        break;
    case OpenProblem::NoAccess:
        why = QStringLiteral("没有读写这个文件或它所在文件夹的权限");
        todo = QStringLiteral("请检查文件和文件夹的权限，或把钓场库放到可以写入的文件夹中。");
        break;
    case OpenProblem::InUse:
        why = QStringLiteral("文件正被其他程序使用，等候数秒后仍未释放");
        todo = QStringLiteral("请关闭正在使用它的程序后再试。");
        break;
    case OpenProblem::Other:
        why = reason(engineCode, engineText);
        todo = QStringLiteral("请检查这个文件后再试。");
        break;
    }
    return QStringLiteral("无法打开钓场库“%1”：%2。%3").arg(shown(path), why, todo);
}

QString notSaved(const QString &path, int engineCode, const QString &engineText)
{
    return QStringLiteral("修改未能保存到钓场库“%1”：%2。没有保存任何内容。")
        .arg(shown(path), reason(engineCode, engineText));
}

QString editorReason(const DatabaseError &error)
{
    if (error.engineCode() == 0)
        return error.message();
    return reason(error.engineCode(), error.detail()) + QStringLiteral("，没有保存任何内容。");
}

QString reasonOf(const DatabaseError &error)
{
    if (error.systemError() != 0)
        return fileReason(error.systemError());
    if (error.engineCode() != 0)
        return reason(error.engineCode(), error.detail());
    QString why = error.reason();
    if (why.endsWith(QChar(0x3002))) // 。: a sentence of its own told as a cause
        why.chop(1);
    return why;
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
    case DatabaseError::Kind::Write:
        return QStringLiteral("无法写入“%1”：%2").arg(shown(error.path()), reasonOf(error));
    case DatabaseError::Kind::BackUp:
        return QStringLiteral("无法备份到“%1”：%2。没有建立备份。").arg(shown(error.path()), reasonOf(error));
    case DatabaseError::Kind::Import:
        return QStringLiteral("无法导入“%1”：%2").arg(error.path(), error.reason());
    }
    return error.reason();
}

QString excerpt(const QString &text, qsizetype limit)
{
    QString line = text.left(limit + 1);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    if (line.size() <= limit)
        return line;
    qsizetype end = limit;
    if (line.at(end - 1).isHighSurrogate())
        --end;
    line.truncate(end);
    return line + QChar(0x2026);
}

} // namespace DatabaseMessages

// Made here, from the data, so that every failure is said by the catalogue.
DatabaseError::DatabaseError(Kind kind, QString path, int engineCode, int systemError, QString reason, QString detail)
    : m_kind(kind), m_path(std::move(path)), m_engineCode(engineCode), m_systemError(systemError),
      m_reason(std::move(reason)), m_detail(std::move(detail)), m_message(DatabaseMessages::sentence(*this)),
      m_utf8(m_message.toUtf8())
{
}
