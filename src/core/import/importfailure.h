#pragma once

#include <QString>

#include <atomic>

// How readers of imported files give up: a message for the user, in Chinese,
// naming the file they chose.
namespace ImportFailure {

// Throws DatabaseError("无法导入“FILE”：WHAT").
[[noreturn]] void raise(const QString &fileName, const QString &what);

// Throws StatementCancelled when `cancel` is set.
void throwIfCancelled(const std::atomic_bool *cancel);

} // namespace ImportFailure
