#pragma once

#include <QString>
#include <optional>

// Whether the disk beside a directory file has room for a journal as large
// as the file: what rewriting every page of it (a change of key) needs.
namespace JournalRoom {

// Empty when there is room; else why not, in Chinese, as a clause without a
// full stop ("磁盘已满，……"). The room is tried by reserving it in an
// unnamed file in the same folder, which leaves nothing behind.
std::optional<QString> shortage(const QString &databasePath);

} // namespace JournalRoom
