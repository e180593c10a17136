#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace QKeychain {
class Job;
}

// The passphrase of a directory file kept in the desktop's keyring, for a
// user who asked the program to remember it on this computer: the Secret
// Service of the session (GNOME Keyring, KWallet, KeePassXC ...), reached
// through QtKeychain. An entry belongs to the service "Tenkaro" and is named
// by the file's canonical path, so every way of naming the file finds it.
// The password of a directory's server is kept the same way, in an entry
// named by the server's address as shown (serverEntry), given in place of
// the file's path.
// Nothing falls back to a file of the program's own: where there is no
// keyring, nothing is remembered.
//
// The keyring answers asynchronously: read(), write() and forget() return at
// once and call `done` later, from the event loop of the thread this object
// lives on (the main thread: the keyring library's replies arrive through its
// event loop), never from within the call, and not at all once this object
// is gone. The ...AndWait() forms wait for the answer in a nested event loop
// that lets no user input through; they are meant for start-up, before the
// main window exists, and for a command that asks before it acts (opening
// another directory), never for code that runs inside a statement.
class PassphraseKeyring : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kService = "Tenkaro";
    // How long the waiting forms wait: the keyring may first ask the user to
    // unlock it.
    static constexpr int kWaitMs = 120000;

    enum class Status {
        Done,
        // No passphrase is kept for that file.
        NotFound,
        // No keyring runs on this desktop.
        Unavailable,
        // The keyring refused or failed; `error` says how.
        Failed,
    };
    struct Result {
        Status status = Status::Failed;
        // What read() found.
        QString passphrase;
        QString error;
    };
    using Callback = std::function<void(const Result &)>;

    explicit PassphraseKeyring(QObject *parent = nullptr);

    // Whether a keyring service runs on the session bus now. Asks the bus on
    // each call (a quick question to the bus itself).
    static bool available();
    // The name of the file's entry: its canonical path, or the absolute path
    // of a file that does not exist.
    static QString entryName(const QString &databasePath);
    // What stands for a server's entry where a file's path goes:
    // "postgresql://" and the address as ServerAddress::shown() gives it.
    static QString serverEntry(const QString &shownAddress);
    static constexpr const char *kServerEntryPrefix = "postgresql://";

    void read(const QString &databasePath, Callback done);
    void write(const QString &databasePath, const QString &passphrase, Callback done);
    // NotFound when nothing was kept.
    void forget(const QString &databasePath, Callback done);

    Result readAndWait(const QString &databasePath, int timeoutMs = kWaitMs);
    Result writeAndWait(const QString &databasePath, const QString &passphrase, int timeoutMs = kWaitMs);
    Result forgetAndWait(const QString &databasePath, int timeoutMs = kWaitMs);

private:
    // Answers Unavailable, later, when no keyring runs.
    void start(QKeychain::Job *job, const QString &databasePath, Callback done);
    Result wait(const std::function<void(Callback)> &start, int timeoutMs);
};
