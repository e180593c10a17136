#pragma once

#include "app/commandlineoptions.h"

#include <QCoreApplication>
#include <QTextStream>

#include <optional>

#include "core/database/connection.h"

class DirectoryDatabase;
class ImportReport;

// The program without a window: the help, the version, a refused command line
// (each in the locale's language: CommandLineText), and for scripts the
// export (`tenkaro --export FILE [--search TEXT]`: the list, every spot or
// those the search finds, of the directory in the current folder to FILE,
// .xlsx or .csv by its name) and the import (`tenkaro --import FILE ...`),
// each saying what it did. The directory's key is the key setting (FIDB_KEY,
// else the built-in key) when that opens the file; else the passphrase,
// asked on the terminal without echo, up to three times. A script that runs
// without a terminal is told to give the key in FIDB_KEY instead.
//
// With --server the directory is the one on that server: the password, when
// the server asks for one, is asked on the terminal the same way (or taken
// from ~/.pgpass, as by every PostgreSQL program); --create makes the
// directory's tables in an empty database there.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
public:
    // The folder a relative FILE is taken from: the one the launcher reports in
    // TENKARO_CALLER_DIR (it works in the data folder), else the current folder.
    // The variable is taken out of the environment.
    static QString callerFolder();

    // Does what `options` ask when that is not the window; the exit status:
    // 0 done, 1 failed, 2 wrong command line.
    static int answer(const CommandLineOptions &options);

private:
    explicit CommandLine(const CommandLineOptions &options) : m_options(options) {}

    // The key that opens the directory; without one the reason has been said.
    std::optional<QString> unlockedKey();
    // The directory's settings: the file's with the key that opens it, or
    // the server's, logged in to once. Nothing when the reason has been said.
    std::optional<ConnectionSettings> directorySettings();
    std::optional<ConnectionSettings> serverSettings();
    int createTables(DirectoryDatabase &database);
    int exportList(DirectoryDatabase &database);
    int importFile(DirectoryDatabase &database);
    // The encoding a CSV file is read in, named.
    TextEncoding usedEncoding();
    // The rows of each outcome and reason, with their first numbers.
    void printReasons(const ImportReport &report);

    const CommandLineOptions &m_options;
    QTextStream m_out{stdout};
    QTextStream m_err{stderr};
};
