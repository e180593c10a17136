#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class DirectorySession;
class PassphraseKeyring;
class QAction;
class QWidget;

// 修改密钥…: the directory's own passphrase set or changed from the window.
// The change dialog asks for the current passphrase (not while the directory
// is still on the built-in key, which anyone has) and the new one twice;
// then the window lets go of the file and DirectoryRekey runs in the
// background (a checked back-up first, the engine's re-key, the file opened
// again with the new key and checked), shown in the progress strip. When it
// is over the window opens the file again with whichever key it has then:
// the new one after success, the old one after a failure, whose explanation
// names the back-up. The desktop's keyring follows the user's choice once the
// new key is in place: the new passphrase kept, or the old one dropped.
//
// It does not start while other jobs (an export, a back-up) use the file;
// a find in the grid's rows, in memory, is no hindrance. 取消 or Esc in the
// progress strip stops it up to the engine's re-key, leaving the file as it
// was; once that has begun it runs to its end.
class DirectoryKeyChange : public QObject {
    Q_OBJECT
public:
    // `changeKey` asks, then changes the key. Dialogs and messages show over
    // `window`; `session` is suspended while the key changes, and resumed
    // with the key its connection has then.
    DirectoryKeyChange(QAction *changeKey, QWidget *window, DirectorySession *session, QObject *parent = nullptr);

    // The desktop's keyring keeps the passphrase the directory is open with;
    // the change dialog then offers to keep the new one, checked.
    void setRemembered(bool remembered) { m_remembered = remembered; }
    bool isRemembered() const { return m_remembered; }
    bool isRunning() const { return m_running; }

    // Tests: run inside the re-key, before and after the engine's re-key
    // (see DirectoryRekey).
    void setBeforeRekeyForTesting(std::function<void()> hook) { m_beforeRekey = std::move(hook); }
    void setAfterRekeyForTesting(std::function<void()> hook) { m_afterRekey = std::move(hook); }

signals:
    // A text for the status line.
    void statusChanged(const QString &text);

private:
    struct Outcome;
    struct Typed;
    // Shows the change dialog; after a wrong current passphrase, filled in
    // as typed and saying so.
    void ask(const std::optional<Typed> &wrongBefore);
    // Lets go of the file; false, holding it again and saying why, when other
    // work still runs in the background.
    bool letGo();
    void start(const QString &currentKey, const Typed &typed);
    void finish(const Outcome &outcome, const Typed &typed);
    void keepInKeyring(const QString &newKey, bool remember);

    QWidget *m_window;
    DirectorySession *m_session;
    PassphraseKeyring *m_keyring;
    bool m_remembered = false;
    bool m_running = false;
    std::function<void()> m_beforeRekey;
    std::function<void()> m_afterRekey;
};
