/*
 * Turns reading, writing and forgetting a passphrase into QtKeychain jobs that all pass through
 * start(), which checks for a keyring service, names the entry and connects the answer. resultOf()
 * translates the finished job's error into a Status for the callback. The waiting forms run the
 * same asynchronous calls inside wait(), where a local event loop turns until the callback or a
 * timer ends it.
 */
#include "core/keyring/passphrasekeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>
#include <optional>

namespace {

PassphraseKeyring::Result resultOf(const QKeychain::Job *job)
{
    using Status = PassphraseKeyring::Status;
    switch (job->error()) {
    case QKeychain::NoError:
        // Only a read job carries text to hand back; a finished write or deletion falls through to
        // Done with an empty passphrase.
        if (const auto *read = qobject_cast<const QKeychain::ReadPasswordJob *>(job))
            return {Status::Done, read->textData(), {}};
        return {Status::Done, {}, {}};
    case QKeychain::EntryNotFound:
        return {Status::NotFound, {}, {}};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return {Status::Unavailable, {}, job->errorString()};
    default:
        return {Status::Failed, {}, job->errorString()};
    }
}

} // namespace

PassphraseKeyring::PassphraseKeyring(QObject *parent) : QObject(parent) {}

bool PassphraseKeyring::available()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names)
        return false;
    // The Secret Service, or KDE's wallet, which QtKeychain prefers on KDE.
    for (const char *service : {"org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6"}) {
        if (names->isServiceRegistered(QLatin1String(service)).value())
            return true;
    }
    return false;
}

QString PassphraseKeyring::serverEntry(const QString &shownAddress)
{
    return QLatin1String(kServerEntryPrefix) + shownAddress;
}

QString PassphraseKeyring::entryName(const QString &databasePath)
{
    // A server entry is already a full name. Taken as a file, it would count as a relative path
    // and come out under the current directory.
    if (databasePath.startsWith(QLatin1String(kServerEntryPrefix)))
        return databasePath;
    const QFileInfo file(databasePath);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

void PassphraseKeyring::start(QKeychain::Job *job, const QString &databasePath, Callback done)
{
    if (!available()) {
        // Auto-delete acts only on a job that has run, so one that is never started must be
        // deleted here.
        delete job;
        // Queued so that the callback runs after start() has returned, as it does with a real
        // answer; with this object as context, it is dropped if the object goes first.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done({Status::Unavailable, {}, {}}); }, Qt::QueuedConnection);
        return;
    }
    job->setAutoDelete(true);
    // Never a plain settings file instead of the keyring.
    job->setInsecureFallback(false);
    job->setKey(entryName(databasePath));
    // The job deletes itself after finished(), so resultOf() copies the answer out within the slot
    // and the pointer is not kept.
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job *finished) { done(resultOf(finished)); });
    job->start();
}

void PassphraseKeyring::read(const QString &databasePath, Callback done)
{
    start(new QKeychain::ReadPasswordJob(QLatin1String(kService)), databasePath, std::move(done));
}

void PassphraseKeyring::write(const QString &databasePath, const QString &passphrase, Callback done)
{
    auto *job = new QKeychain::WritePasswordJob(QLatin1String(kService));
    job->setTextData(passphrase);
    start(job, databasePath, std::move(done));
}

void PassphraseKeyring::forget(const QString &databasePath, Callback done)
{
    start(new QKeychain::DeletePasswordJob(QLatin1String(kService)), databasePath, std::move(done));
}

PassphraseKeyring::Result PassphraseKeyring::wait(const std::function<void(Callback)> &start, int timeoutMs)
{
    // Shared with the callback, which may come after this has given up.
    const auto answer = std::make_shared<std::optional<Result>>();
    QEventLoop loop;
    start([answer, waiting = QPointer<QEventLoop>(&loop)](const Result &result) {
        *answer = result;
        // The loop lives on the stack of wait(); the QPointer is null once that has returned, and
        // a late answer then only fills the shared value.
        if (waiting)
            waiting->quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A quit() before exec() has no effect, so an answer that is already there must skip the loop
    // or it would wait for the timer.
    if (!*answer)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Reached without an answer when the timer ended the loop. The job is not stopped, so a write
    // reported here as Failed may still take effect later.
    if (!*answer)
        return {Status::Failed, {}, QStringLiteral("The keyring did not answer.")};
    return **answer;
}

PassphraseKeyring::Result PassphraseKeyring::readAndWait(const QString &databasePath, int timeoutMs)
{
    // Capturing by reference holds because wait() calls the lambda before it returns and does not
    // store it.
    return wait([&](Callback done) { read(databasePath, std::move(done)); }, timeoutMs);
}

PassphraseKeyring::Result PassphraseKeyring::writeAndWait(const QString &databasePath, const QString &passphrase,
                                                          int timeoutMs)
{
    return wait([&](Callback done) { write(databasePath, passphrase, std::move(done)); }, timeoutMs);
}

PassphraseKeyring::Result PassphraseKeyring::forgetAndWait(const QString &databasePath, int timeoutMs)
{
    return wait([&](Callback done) { forget(databasePath, std::move(done)); }, timeoutMs);
}
