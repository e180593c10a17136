#pragma once

#include <QString>

#include <atomic>
#include <exception>

// How readers of imported files give up: a message for the user, in Chinese,
// naming the file they chose.
namespace ImportFailure {

// Throws DatabaseError("无法导入“FILE”：WHAT").
[[noreturn]] void raise(const QString &fileName, const QString &what);

// What the user reads of whatever a reading or writing of an import threw:
// a DatabaseError's own message; for anything else (a library's or the
// system's own words, often English) a Chinese reason from its kind, the
// words themselves going to the log only.
QString messageOf(std::exception_ptr failure);

// Throws StatementCancelled when `cancel` is set.
void throwIfCancelled(const std::atomic_bool *cancel);

} // namespace ImportFailure
