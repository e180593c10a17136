#pragma once

#include <QString>

class DatabaseError;

// What the user reads when the directory's file cannot be opened, read or
// written: Chinese sentences that name the file, say why and, where it
// helps, what to do. The engine's own (English) words never reach the user;
// they go to the log beside these texts.
namespace DatabaseMessages {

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
// The line an editor shows under its error code: why, and that nothing was
// saved; an error that is no engine failure gives its own message.
QString editorReason(const DatabaseError &error);

// The sentence the user reads for `error`, by its kind.
QString sentence(const DatabaseError &error);

} // namespace DatabaseMessages
