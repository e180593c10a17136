#pragma once

#include <QString>
#include <functional>

class QWidget;

// The key that opens a directory file: at start, before the main window
// shows, so that a wrong key never shows an empty window; and when the user
// opens another directory from the window. Tried in this order:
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

// What follows three wrong passphrases: at start the program ends; from the
// window, the directory open so far stays open.
enum class After { ProgramEnds, DirectoryStays };

// The question and the messages show over `window` (none at start);
// `beforeAsking` runs before the question first shows (the splash goes).
Result run(const QString &databasePath, const QString &configuredKey, After after, QWidget *window = nullptr,
           const std::function<void()> &beforeAsking = {});

// What the user is told after three wrong passphrases.
QString tooManyTriesText(const QString &databasePath, After after = After::ProgramEnds);

} // namespace DirectoryUnlock
