#pragma once

#include <QString>

// Whether a key opens a directory file: the question start-up asks of each
// passphrase the user types, and the re-key of its current and new key. It
// opens the file as the program's connection does (Connection, without its
// log: it reads the schema table once, waiting for another program's lock as
// a save does) and closes again; nothing is written, but a journal left by an
// interrupted write is rolled back as any opening would.
namespace KeyProbe {

enum class Verdict {
    Opens,
    // The engine read the file as no database: with SQLCipher a wrong key and
    // a file that is not a database look the same.
    WrongKey,
    // Another program held the file's lock beyond the wait a save makes
    // (Connection::kBusyWaitMs): whether the key is right is not known.
    Busy,
    // Something no other key would change: the file is missing, unreadable or
    // not encrypted, the engine cannot be loaded or has no encryption.
    Unusable,
};

struct Result {
    Verdict verdict = Verdict::Unusable;
    // The reason, for Busy and Unusable only.
    QString message;
};

Result check(const QString &databasePath, const QString &key);

} // namespace KeyProbe
