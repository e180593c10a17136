#pragma once

#include <QObject>
#include <QString>

class DirectoryKeyChange;
class DirectorySession;
class QAction;
class QMenu;
class QWidget;

// 打开钓场库… (Ctrl+O) and 最近打开的钓场库: another directory file opened
// from the window. The file is unlocked as at start (DirectoryUnlock: the
// key setting, the keyring, then the user, three tries), checked to be a
// directory (DirectoryLayout), the back-ups an interrupted change of its key
// left beside it looked at (RekeyLeftovers), and only then does the session
// go over to it; the lists, the tree, the title and the status line follow
// the session. A file that does not open says why and the directory open so
// far stays. Refused while an import or a change of key writes the file.
// The last five files opened are offered again (RecentDirectories); one that
// no longer opens says why and may be taken off the list.
class DirectoryOpening : public QObject {
    Q_OBJECT
public:
    DirectoryOpening(QWidget *window, DirectorySession *session, DirectoryKeyChange *keyChange,
                     QObject *parent = nullptr);

    QAction *openAction() const { return m_open; }
    QMenu *recentMenu() const { return m_recent; }

    enum class Outcome {
        Opened,
        // Nothing to do, or the user declined or was told why (a wrong
        // passphrase three times, a busy file, work still writing).
        NotOpened,
        // The file does not open or is no directory: `failure` says why.
        Failed,
    };

public slots:
    // Asks for a file, then opens it.
    void chooseAndOpen();

public:
    // Opens `path` in the window; after a failure, `failure` is what the user
    // is to read (not yet shown).
    Outcome open(const QString &path, QString *failure = nullptr);

private:
    void fillRecentMenu();
    void openRecent(const QString &path);

    QWidget *m_window;
    DirectorySession *m_session;
    DirectoryKeyChange *m_keyChange;
    QAction *m_open;
    QMenu *m_recent;
};
