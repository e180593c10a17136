#pragma once

#include "core/database/databaseerror.h"

#include <QString>
#include <atomic>
#include <functional>

class Connection;

// Changes the key of a directory file, so that from then on only the new key
// opens it, without ever leaving the file unreadable with the old one:
//
//  1. the current key is tried on the file (a wrong one changes nothing);
//  2. the file's write lock is taken; from here until the re-key commits no
//     other program can change the file;
//  3. a checked back-up, keyed with the current key, is written beside the
//     file (DirectoryBackup::copyTo), which counts the spots;
//  4. the engine re-encrypts the file in place (sqlite3_rekey);
//  5. the file is opened afresh with the new key, its integrity checked and
//     its spots counted against the count of step 3.
//
// Success is reported only after step 5; the back-up is then removed, for it
// opens with the old key, which is often being changed because someone else
// knows it (setKeepBackup keeps it). When anything fails after step 4 began,
// the file is brought back to the old key: re-keyed back when it opens with
// the new key, and replaced by the back-up (in one rename) only when the file
// itself cannot be had intact under the old key; the failure says which
// happened and where the back-up is.
//
// The engine's re-key is one write transaction over every page: a crash or
// a power cut midway leaves a journal that the next opening, with either key,
// rolls back, so the file is then still on the old key. It needs about the
// file's size of free space for that journal, besides the back-up (a lack of
// it is said as such). It cannot commit while another connection is reading
// the file (it then changes nothing, and step 5 finds the file still on the
// old key): the program's own connection must have no statement open
// meanwhile.
//
// The flag `cancel` stops it during the back-up's copy or right before step 4:
// the file is as it was, no back-up is left, and run() throws
// StoppedOnRequest. Once step 4 has begun it runs to its end.
// run() takes as long as copying the file twice: call it off the window's
// thread. Its connections are its own and closed before it returns.
class DirectoryRekey {
public:
    DirectoryRekey(QString databasePath, QString currentKey, QString newKey);

    // Where the back-up goes: beside the file, named for the current time
    // (fidb-before-rekey-2026-12-14-174512.db) unless set.
    void setBackupPath(const QString &path) { m_backupPath = path; }
    const QString &backupPath() const { return m_backupPath; }
    void setKeepBackup(bool keep) { m_keepBackup = keep; }

    // Tests: runs after the back-up is made, while the file is held, before
    // the re-key; whatever it throws stops the change before it began.
    void setBeforeRekeyForTesting(std::function<void()> hook) { m_beforeRekey = std::move(hook); }
    // Tests: runs after the engine's re-key and before the check; whatever it
    // throws counts as a failure found by the check.
    void setAfterRekeyForTesting(std::function<void()> hook) { m_afterRekey = std::move(hook); }

    // Does the steps above and returns the number of spots; throws Failed.
    int run(const std::atomic_bool *cancel = nullptr);

    class Failed : public DatabaseError {
    public:
        enum class Outcome {
            // The current key does not open the file; nothing was done.
            CurrentKeyWrong,
            // Failed before the file was touched (back-up, checks).
            NotStarted,
            // The re-key did not take effect: the file is as it was.
            Unchanged,
            // The file had the new key and was re-keyed back to the old one.
            KeyRestored,
            // The file was replaced by the back-up.
            RestoredFromBackup,
            // Even restoring failed: the back-up is all there is.
            Lost,
            // Another program held the file beyond the wait, so it could not
            // be looked at: it was left as it was, on one of the two keys.
            Busy,
        };
        // message() is what the user is told, in Chinese: what happened,
        // which key the file has now, and where the back-up is.
        Failed(Outcome outcome, const QString &reason, QString backupPath);

        Outcome outcome() const { return m_outcome; }
        // The engine's or the file system's words for what went wrong.
        const QString &reason() const { return m_reason; }
        // Empty when no back-up was made.
        const QString &backupPath() const { return m_backupPath; }

    private:
        static QString explain(Outcome outcome, const QString &reason, const QString &backupPath);

        Outcome m_outcome;
        QString m_reason;
        QString m_backupPath;
    };

private:
    // Re-keys the file open on `connection` (whose key is the file's) and
    // closes it; throws when the file did not take the key.
    void rekeyOn(Connection &connection, const QString &to);
    Failed::Outcome restoreOldKey();
    void restoreFromBackup();
    bool opensIntactWith(const QString &key) const;

    QString m_path;
    QString m_currentKey;
    QString m_newKey;
    QString m_backupPath;
    bool m_keepBackup = false;
    std::function<void()> m_beforeRekey;
    std::function<void()> m_afterRekey;
};
