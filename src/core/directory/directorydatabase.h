#pragma once

#include "core/database/connection.h"
#include "core/settings/settings.h"

// The settings of a keyed connection to a directory file. The program, the
// tool that writes directory files, the tests and the benchmarks all connect
// through this one function.
ConnectionSettings directoryConnectionSettings(const QString &databasePath,
                                               const QString &key = Settings::databaseKey());

// The directory the program works on: `fidb.db` in the folder that is current
// when it is created, through the one long-lived connection, opened with
// `key` (the one that was found to open it at start-up); or the one on a
// server that the command line named. Creating it only
// sets the connection up; the file is opened by the first statement that runs.
class DirectoryDatabase {
public:
    static constexpr const char *kFileName = "fidb.db";

    explicit DirectoryDatabase(const QString &key = Settings::databaseKey());
    // The directory `settings` name: a file, or a database on a server.
    explicit DirectoryDatabase(ConnectionSettings settings) : m_connection(std::move(settings)) {}

    // The file in the folder that is current now, not the executable's.
    static QString currentPath();
    // Whether `path` names that file (the one a start opens).
    static bool isCurrentPath(const QString &path);

    Connection &connection() { return m_connection; }

private:
    Connection m_connection;
};
