#pragma once

#include <QString>

class DatabaseError;

// What the user reads when the directory's file cannot be opened, read or
// written: Chinese sentences that name the file, say why and, where it
// helps, what to do. The engine's own (English) words never reach the user;
// they go to the log beside these texts.
namespace DatabaseMessages {

// Why the engine failed, from its (extended) result code, as a clause
// without a full stop: "磁盘已满", "钓场库正被其他程序使用", ... `engineText`
// (the engine's message) only tells a file without the directory's tables
// from other failures of the same code.
QString reason(int engineCode, const QString &engineText = {});

// Why the system refused to write or read a file, from its error number
// (errno), as a clause without a full stop: "文件夹不存在", "磁盘已满", ...;
// the number for the rarer ones, never the system's own (English) words.
QString fileReason(int errorNumber);

// Another connection holds the lock the statement needed, beyond the wait.
bool isBusy(int engineCode);

// Why a directory file could not be opened.
enum class OpenProblem {
    Missing,                 // no file under that name
    NotADatabaseOrWrongKey,  // with an encrypted file the engine cannot tell these apart
    Damaged,
    NotEncrypted,            // a plain SQLite file: never read or written in the clear
    NoKey,
    NoEngine,                // the engine's library cannot be loaded
    EngineWithoutEncryption,
    NoAccess,                // permissions, a folder that cannot be written
    InUse,
    Other,                   // see the engine code
};
OpenProblem openProblemOf(int engineCode);

// "无法打开钓场库“PATH”：WHY。WHAT TO DO。" `library` names the engine's
// library for the two problems about it.
QString cannotOpen(const QString &path, OpenProblem problem, int engineCode = 0, const QString &library = {},
                   const QString &engineText = {});
// A change to the directory failed and was rolled back.
QString notSaved(const QString &path, int engineCode, const QString &engineText = {});
// The line an editor shows under its error code: why, and that nothing was
// saved; an error that is no engine failure gives its own message.
QString editorReason(const DatabaseError &error);

// Why `error` happened, as a clause without a full stop: from its errno, else
// its engine code, else the reason it was given.
QString reasonOf(const DatabaseError &error);
// The sentence the user reads for `error`, by its kind.
QString sentence(const DatabaseError &error);

// At most `limit` characters of `text` on one line, "…" after it when cut:
// values from a file are shown in messages, never whole.
QString excerpt(const QString &text, qsizetype limit = 60);

} // namespace DatabaseMessages
