#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Which file a name stands for at one moment: its device and inode. Another
// program that renames a new file over the name gives the name another
// identity, while a connection that has the old file open keeps reading it.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileIdentity &other) const = default;

    // The file `path` names now (symbolic links followed); nothing when no
    // file has that name.
    static std::optional<FileIdentity> of(const QString &path);
};
