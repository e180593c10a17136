/*
 * Starts a session bus and then a keyring daemon on it, both as child processes. startBus() makes
 * the temporary folders, writes the configuration, reads the address the bus prints and puts it in
 * this process's environment. startKeyring() needs that done, since its daemon finds the bus and
 * its folders through the inherited variables. A failing step stores its reason through fail().
 * The variables stay changed after the object is gone.
 */
#include "support/secretservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

namespace {

// Listens on a socket in the temporary folder and starts nothing on demand,
// so that no keyring of the machine's comes up on it.
const char kBusConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Asks the process to end, kills it after five seconds, and waits again so that the QProcess is
// not destroyed while its program still runs.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

} // namespace

PrivateSecretService::~PrivateSecretService()
{
    // The keyring ends first, while the bus it is connected to still runs.
    stop(m_keyring);
    stop(m_bus);
}

// Returns false so that a failing step can store its reason and leave in one statement.
bool PrivateSecretService::fail(const QString &why)
{
    m_why = why;
    return false;
}

bool PrivateSecretService::startBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return fail(QStringLiteral("dbus-daemon is not installed (package dbus-daemon)"));
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QDir home(m_dir.path());
    for (const char *folder : {"bus", "run", "data", "config"}) {
        if (!home.mkpath(QLatin1String(folder)))
            return fail(QStringLiteral("cannot make the temporary folders"));
    }
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(home.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile configuration(home.filePath("bus.conf"));
    // The %1 of the configuration becomes the bus folder. The daemon picks the socket's name in
    // it, so the address must be read back below.
    if (!configuration.open(QIODevice::WriteOnly)
        || configuration.write(QString::fromLatin1(kBusConfiguration).arg(home.filePath("bus")).toUtf8()) < 0)
        return fail(QStringLiteral("cannot write the bus configuration"));
    configuration.close();

    // --nofork keeps the daemon the very process that m_bus watches and stops; --print-address=1
    // sends the address to standard output.
    m_bus.start(daemon, {QStringLiteral("--config-file=") + configuration.fileName(), QStringLiteral("--nofork"),
                         QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000))
        return fail(QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString());
    QElapsedTimer since;
    since.start();
    // Waits up to ten seconds for a whole line, so that an address arriving in pieces is not cut
    // short.
    while (!m_bus.canReadLine() && since.elapsed() < 10000)
        m_bus.waitForReadyRead(100);
    m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_busAddress.isEmpty())
        return fail(QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(m_bus.readAllStandardError()));

    // These come before the sessionBus() call below: Qt connects at the first call and keeps that
    // connection, so a later change of the address would have no effect.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath("run").toUtf8());
    if (!QDBusConnection::sessionBus().isConnected())
        return fail(QStringLiteral("cannot connect to the private bus: ")
                    + QDBusConnection::sessionBus().lastError().message());
    return true;
}

bool PrivateSecretService::startKeyring()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (daemon.isEmpty())
        return fail(QStringLiteral("gnome-keyring-daemon is not installed (package gnome-keyring)"));
    // A copy of the environment as startBus() left it, so the daemon gets the private bus address
    // and folders.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No prompts on a screen: the keyring is unlocked from the start.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_keyring.setProcessEnvironment(environment);
    m_keyring.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                             QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(5000))
        return fail(QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString());
    // The login keyring's password, on standard input.
    m_keyring.write("test password");
    m_keyring.waitForBytesWritten(5000);
    m_keyring.closeWriteChannel();

    QDBusConnectionInterface *names = QDBusConnection::sessionBus().interface();
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 15000) {
        // A running daemon is not yet a usable one: it counts as up once the service's name has an
        // owner on the bus. This is asked about every 50 ms, for 15 seconds at most.
        if (names->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value())
            return true;
        // Also lets QProcess close the daemon's input, its cue to go on.
        if (m_keyring.waitForFinished(50))
            break;
    }
    // Reached when the time is over or as soon as the daemon has ended; what it wrote to standard
    // error becomes part of the reason.
    return fail(QStringLiteral("gnome-keyring-daemon did not offer the Secret Service: ")
                + QString::fromLocal8Bit(m_keyring.readAllStandardError()).trimmed());
}
