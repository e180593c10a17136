/*
 * Listens on a server channel for changed directory rows and passes them on as signals of the
 * feed. A ChangeListener lives on the feed's own thread: its socket notifier triggers read(),
 * which sorts notifications into m_pending, and after a short gathering time tell() posts them as
 * one batch. A failure goes through lose(), which reports it and schedules another listen(); the
 * first success after a loss asks for everything to be read again. The two sides share only the
 * stop flag, which the feed's destructor sets before it waits for the thread.
 */
#include "core/directory/directorychangefeed.h"

#include "core/database/databaseerror.h"
#include "core/server/serverconnection.h"
#include "core/server/servercredentials.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// The waits before each new attempt after a loss; the last repeats.
constexpr std::array<int, 5> kRetryMs{1000, 2000, 5000, 10000, 30000};

} // namespace

// The feed's half on its own thread: the session, the watch on its socket,
// the gathering and the retries. It tells the feed through queued calls,
// which Qt drops once the feed is gone.
class ChangeListener : public QObject {
public:
    // Runs on the thread that creates the feed, so it only stores values; the session and timers
    // are made in start(), on the thread that uses them.
    ChangeListener(ConnectionSettings settings, DirectoryChangeFeed *feed,
                   std::shared_ptr<std::atomic_bool> stopping)
        : m_settings(std::move(settings)), m_feed(feed), m_stopping(std::move(stopping))
    {
    }

    // On the listener's thread, once.
    void start()
    {
        m_session = std::make_unique<ServerConnection>(*m_settings.server,
                                                       ServerCredentials::answering(m_settings.credentials));
        m_session->setStopCheck([stopping = m_stopping] { return stopping->load(); });
        m_gather = new QTimer(this);
        m_gather->setSingleShot(true);
        m_gather->setInterval(DirectoryChangeFeed::kGatherMs);
        connect(m_gather, &QTimer::timeout, this, [this] { tell(); });
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] { listen(); });
        listen();
    }

private:
    void listen()
    {
        try {
            m_session->listen(DirectoryChangeFeed::kChannel);
        } catch (const StoppedOnRequest &) {
            // The feed is closing: no loss is reported and no retry is set.
            return;
        } catch (const DatabaseError &error) {
            return lose(error.message());
        }
        watch();
        const bool again = std::exchange(m_wasLost, false);
        m_failures = 0;
        post([again](DirectoryChangeFeed *feed) { emit feed->listening(again); });
        // Notifications sent while no session was listening do not arrive later, so what was
        // missed is unknown. It is told at once, together with anything still pending from before
        // the loss.
        if (again) {
            m_pending.everything = true;
            tell();
        }
    }

    void watch()
    {
        unwatch();
        m_notifier = new QSocketNotifier(qintptr(m_session->socketDescriptor()), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
    }

    void unwatch()
    {
        if (!m_notifier)
            return;
        // Disabled at once but deleted later, because this can run inside the notifier's own
        // activated signal, by way of read().
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }

    void read()
    {
        QList<ServerNotification> notifications;
        // If the number differs after the call, the session has been replaced, and the notifier
        // must move to the new socket.
        const quint64 session = m_session->sessionNumber();
        try {
            notifications = m_session->takeNotifications();
        } catch (const DatabaseError &error) {
            unwatch();
            return lose(error.message());
        }
        if (m_session->sessionNumber() != session)
            watch();
        for (const ServerNotification &notification : std::as_const(notifications)) {
            if (notification.channel != DirectoryChangeFeed::kChannel)
                continue;
            // A payload that is not a JSON object gives an empty one; its table name is then empty
            // and it ends in the "everything" branch.
            const QJsonObject change = QJsonDocument::fromJson(notification.payload.toUtf8()).object();
            const QString table = change.value(u"table").toString();
            const bool deleted = change.value(u"operation").toString() == QLatin1String("DELETE");
            // A key as text, the way the program holds keys (a number in the payload).
            const QString key = change.value(u"id").isDouble()
                                    ? QString::number(qint64(change.value(u"id").toDouble()))
                                    : QString();
            // Without a usable key the table is still marked as changed; only the deleted key is
            // left out.
            if (table == QLatin1String("fish")) {
                m_pending.spots = true;
                if (deleted && !key.isEmpty())
                    m_pending.deletedSpots.insert(key);
            } else if (table == QLatin1String("qy")) {
                m_pending.regions = true;
                if (deleted && !key.isEmpty())
                    m_pending.deletedRegions.insert(key);
            } else { // a payload of another kind: whatever it says, read everything again
                m_pending.everything = true;
            }
            ++m_pending.rows;
            m_pending.senders.insert(notification.senderPid);
        }
        // A running timer is not restarted, so a steady stream of changes cannot put off the
        // signal: it is due one interval after the first.
        if (m_pending.any() && !m_gather->isActive())
            m_gather->start();
    }

    void tell()
    {
        // listen() also calls this directly, when the timer may still be running for the same
        // batch.
        m_gather->stop();
        if (!m_pending.any())
            return;
        post([changes = std::exchange(m_pending, {})](DirectoryChangeFeed *feed) { emit feed->changed(changes); });
    }

    void lose(const QString &why)
    {
        if (m_stopping->load())
            return;
        // Told once per outage: further failed attempts find m_wasLost set and stay silent until
        // listen() succeeds.
        if (!std::exchange(m_wasLost, true))
            post([why](DirectoryChangeFeed *feed) { emit feed->lost(why); });
        // The first failure waits 1000 ms, the second 2000; from the fifth on the index stays at
        // 4, so 30000. A success resets the count.
        m_retry->start(kRetryMs[std::min<std::size_t>(m_failures++, kRetryMs.size() - 1)]);
    }

    template <typename Step>
    void post(Step step)
    {
        // The step runs later on the feed's thread, when the listener may have moved on, so it
        // captures the pointer and its own values, not this.
        DirectoryChangeFeed *feed = m_feed;
        QMetaObject::invokeMethod(feed, [feed, step = std::move(step)] { step(feed); }, Qt::QueuedConnection);
    }

    ConnectionSettings m_settings;
    DirectoryChangeFeed *m_feed;
    std::shared_ptr<std::atomic_bool> m_stopping;
    std::unique_ptr<ServerConnection> m_session;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_gather = nullptr;
    QTimer *m_retry = nullptr;
    // Used on the listener's thread only, so it needs no lock; tell() moves it out and leaves it
    // empty.
    DirectoryChanges m_pending;
    std::size_t m_failures = 0;
    bool m_wasLost = false;
};

DirectoryChangeFeed::DirectoryChangeFeed(ConnectionSettings settings, QObject *parent) : QObject(parent)
{
    qRegisterMetaType<DirectoryChanges>();
    // Made without a parent, since Qt does not move an object that has one to another thread.
    auto *listener = new ChangeListener(std::move(settings), this, m_stopping);
    listener->moveToThread(&m_thread);
    // With the listener as context the call runs on its thread, not on the one constructing the
    // feed.
    connect(&m_thread, &QThread::started, listener, [listener] { listener->start(); });
    connect(&m_thread, &QThread::finished, listener, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("DirectoryChangeFeed"));
    m_thread.start();
}

DirectoryChangeFeed::~DirectoryChangeFeed()
{
    // A connection attempt on its way stops at the next check.
    m_stopping->store(true);
    // quit() takes effect only once the listener is back in its event loop; wait() then keeps
    // m_thread from being destroyed while it runs.
    m_thread.quit();
    m_thread.wait();
}
