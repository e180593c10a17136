#pragma once

#include <QString>
#include <functional>

// The key that opens the directory file, found before the main window shows,
// so that a wrong key never shows an empty window. Tried in this order:
//
//  1. the key setting (FIDB_KEY, else the built-in key);
//  2. the passphrase the desktop's keyring keeps for the file, if any;
//  3. the user, asked with the file's path shown, up to three times; where
//     the desktop has a keyring the question offers to remember the answer.
//
// A passphrase the user asked to remember goes into the keyring only after
// it opened the file; a kept one that no longer opens it is replaced then,
// or dropped when the user does not ask to remember the new one. Nothing
// else keeps the passphrase anywhere.
namespace DirectoryUnlock {

enum class Outcome {
    // `key` opens the file; or no key would (a missing or unusable file),
    // `key` is the key setting then, and the window says what is wrong when
    // it reads the file.
    Open,
    // The user cancelled the question: the program ends, nothing is wrong.
    Cancelled,
    // Three wrong passphrases; the user has been told.
    TooManyTries,
    // Another program held the file beyond the wait a save makes; the user
    // has been told. A busy file is never taken for a wrong key.
    Busy,
};

struct Result {
    Outcome outcome = Outcome::Cancelled;
    QString key;
    // The keyring keeps `key` for the file.
    bool remembered = false;
};

// `beforeAsking` runs before the question first shows (the splash goes).
Result run(const QString &databasePath, const QString &configuredKey, const std::function<void()> &beforeAsking);

// What the user is told after three wrong passphrases.
QString tooManyTriesText(const QString &databasePath);

} // namespace DirectoryUnlock
