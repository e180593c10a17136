#pragma once

#include "app/commandlinetext.h"

#include <QString>

// The key for the command line's export: the key setting (FIDB_KEY, else the
// built-in key) when it opens the directory file; else the passphrase, asked
// on the terminal without echo, up to three times. A script that runs
// without a terminal is told to give the key in FIDB_KEY instead.
namespace TerminalUnlock {

struct Result {
    // False: `failure` says why, and nothing is to be written.
    bool opened = false;
    // The key that opens the file; for a missing or unusable file the key
    // setting, and opening the file says what is wrong.
    QString key;
    QString failure;
};

// Asks, and says why it failed, in `language`.
Result run(const QString &databasePath, const QString &configuredKey, CommandLineText::Language language);

} // namespace TerminalUnlock
