#pragma once

#include "core/transfer/backuprestore.h"

#include <QObject>
#include <optional>

class DirectoryKeyChange;
class DirectorySession;
class QAction;
class QWidget;

// 从备份恢复…: a back-up put back in place of the directory from the window.
// The user picks the back-up; it is opened with the directory's key, else
// the key setting, else the user is asked for its passphrase (three tries).
// It is checked in the background (BackupRestore::inspect: integrity, the
// directory's tables, what it holds), and the user is shown what it holds
// beside what the directory holds now, and asked. Only then does the window
// let go of the file (refused while an export or back-up still reads it),
// and BackupRestore::run keeps the file in use as a checked copy beside it
// and puts the back-up in its place, in the background, shown in the
// progress strip (取消 stops it until the back-up goes in place). The window
// opens the file again with the back-up's key and reads its lists; after a
// failure the file is as it was and opens as before.
class DirectoryRestore : public QObject {
    Q_OBJECT
public:
    DirectoryRestore(QWidget *window, DirectorySession *session, DirectoryKeyChange *keyChange,
                     QObject *parent = nullptr);

    QAction *restoreAction() const { return m_restore; }
    // A back-up is being checked or put in place: another is not taken.
    bool isRunning() const { return m_running; }

public slots:
    // Asks for the back-up, then restores from it.
    void chooseAndRestore();

public:
    // Restores from `backupPath` (after the checks and the question).
    void restoreFrom(const QString &backupPath);

signals:
    // The back-up is in place and the window holds it: its lists are to be read.
    void restored(const BackupRestore::Contents &contents);
    // A text for the status line.
    void statusChanged(const QString &text);

private:
    // The key that opens the back-up; empty when none does (the user has
    // been told, or cancelled).
    QString findKey(const QString &backupPath);
    // Shows what the back-up holds (and the directory now, when it could be
    // counted) and starts the restore when the user agrees.
    void ask(const BackupRestore::Plan &plan, const std::optional<BackupRestore::Contents> &now);
    void start(const BackupRestore::Plan &plan);
    void sayCancelled();

    QWidget *m_window;
    DirectorySession *m_session;
    DirectoryKeyChange *m_keyChange;
    QAction *m_restore;
    bool m_running = false;
};
