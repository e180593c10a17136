#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Secret Service of the test's own: a private session bus (dbus-daemon with
// a configuration that starts no services on demand) and GNOME Keyring's
// secrets component on it, with its login keyring created and unlocked by a
// test password and every file of it in a temporary home. From startBus() on
// the process's session bus, home and configuration folders are the private
// ones; it must come before anything in the process connects to a session
// bus. Both processes end with this object.
class PrivateSecretService {
public:
    PrivateSecretService() = default;
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService &) = delete;
    PrivateSecretService &operator=(const PrivateSecretService &) = delete;

    // False, with the reason in why(), when it cannot run here.
    bool startBus();
    bool startKeyring();
    bool busRunning() const { return m_bus.state() == QProcess::Running && !m_busAddress.isEmpty(); }
    bool keyringRunning() const { return m_keyring.state() == QProcess::Running; }
    // The keyring, started unless it runs; false, with the reason in why(),
    // when it cannot run here (also when the bus did not start).
    bool keyringUp() { return keyringRunning() || (busRunning() && startKeyring()); }
    const QString &why() const { return m_why; }

    // The temporary home: the keyring's files and any the process writes
    // under its home or configuration folder.
    QString home() const { return m_dir.path(); }

private:
    bool fail(const QString &why);

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_busAddress;
    QString m_why;
};
