// Twenty members editing one directory on a server at once, for a minute
// (TENKARO_BENCH_MEMBERS, TENKARO_BENCH_SECONDS), on a private server: each
// member opens a random spot (most of them among a few shared ones, so that
// saves meet), waits as if typing, appends a token of its own to the
// spot's remarks and saves over the row as loaded through the program's
// store. Beside each member a change feed listens, as each window's does.
// Afterwards: every save either landed or was told the row had changed
// meanwhile; no landed save lost (its token is still in the row, checked
// row by row); and how long after a save each other member's feed heard of
// it (median and worst; the window reads its list again when it hears).
// Prints a Markdown table.

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/directory/directorychangefeed.h"
#include "core/directory/directorystore.h"
#include "core/directory/serverdirectory.h"
#include "core/server/serverconnection.h"
#include "support/privateserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

const int kMembers = setting("TENKARO_BENCH_MEMBERS", 20);
const int kSeconds = setting("TENKARO_BENCH_SECONDS", 60);
constexpr int kSpots = 2000;
// Most edits go to these few spots, so that members meet on them.
constexpr int kSharedSpots = 10;

struct Landed {
    QString spotId;
    QString token;
};

// What every member did, and when the others' feeds heard of it.
struct Record {
    std::mutex mutex;
    std::vector<Landed> landed;
    int changedMeanwhile = 0;
    int failed = 0;
    QStringList failures;
    // For each feed (member), the saves of others not heard yet: the saving
    // session's process and when the save began, on the shared clock.
    std::vector<QHash<int, std::vector<qint64>>> unheard;
    std::vector<double> latenciesMs;
};

QElapsedTimer clock_;

void member(int index, const ServerAddress &address, std::atomic_bool &stop, Record &record)
{
    ConnectionSettings settings;
    settings.server = address;
    Connection connection(settings);
    DirectoryStore store(&connection);
    std::mt19937 random(unsigned(index) * 7919u + 17u);
    std::uniform_int_distribution<int> anySpot(1, kSpots);
    std::uniform_int_distribution<int> sharedSpot(1, kSharedSpots);
    std::uniform_int_distribution<int> typing(50, 400);
    std::bernoulli_distribution shared(0.7);
    for (int save = 0; !stop.load(); ++save) {
        const QString id = QString::number(shared(random) ? sharedSpot(random) : anySpot(random));
        try {
            const DirectoryStore::StoredSpot loaded = store.spotForEditing(id);
            std::this_thread::sleep_for(std::chrono::milliseconds(typing(random)));
            SpotFields fields = loaded.fields;
            const QString token = QStringLiteral("[%1:%2]").arg(index).arg(save);
            fields.remarks += token;
            const qint64 began = clock_.nsecsElapsed();
            const DirectoryStore::SpotSave saved = store.updateSpot(id, loaded.regionKey, fields, loaded);
            const int pid = connection.server()->backendPid();
            const std::lock_guard lock(record.mutex);
            if (saved.outcome == DirectoryStore::SaveOutcome::Saved) {
                record.landed.push_back({id, token});
                for (int other = 0; other < kMembers; ++other)
                    if (other != index)
                        record.unheard[std::size_t(other)][pid].push_back(began);
            } else {
                ++record.changedMeanwhile;
            }
        } catch (const DatabaseError &error) {
            const std::lock_guard lock(record.mutex);
            ++record.failed;
            if (record.failures.size() < 5)
                record.failures.append(error.message());
        }
    }
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    PrivateServer server;
    if (!server.start() || !server.createDatabase(QStringLiteral("club"))) {
        std::fprintf(stderr, "no private server: %s\n", qPrintable(server.failure()));
        return 1;
    }
    const ServerAddress address = *ServerAddress::parse(server.uri(PrivateServer::kAdmin, QStringLiteral("club")));
    {
        ConnectionSettings settings;
        settings.server = address;
        Connection setup(settings);
        ServerDirectory::create(setup);
    }
    const PrivateServer::Answer filled = server.admin(
        QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', NULL), (2, '武汉市', 1);"
                       "INSERT INTO fish (id, qyid, reservoir, scale, yq, address, bz, jm, add_time) "
                       "SELECT x, 2, '水库' || x, '中', '优', '某地', '', 'SK', '2020-1-1' FROM generate_series(1, %1) x;"
                       "SELECT setval(pg_get_serial_sequence('fish', 'id'), %1)")
            .arg(kSpots),
        QStringLiteral("club"));
    if (!filled.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(filled.error));
        return 1;
    }

    Record record;
    record.unheard.resize(std::size_t(kMembers));
    clock_.start();
    // One feed for each member, as each window has.
    std::vector<std::unique_ptr<DirectoryChangeFeed>> feeds;
    ConnectionSettings feedSettings;
    feedSettings.server = address;
    std::atomic_int listening = 0;
    for (int index = 0; index < kMembers; ++index) {
        feeds.push_back(std::make_unique<DirectoryChangeFeed>(feedSettings));
        QObject::connect(feeds.back().get(), &DirectoryChangeFeed::listening, [&] { ++listening; });
        QObject::connect(feeds.back().get(), &DirectoryChangeFeed::changed, [&record, index](const DirectoryChanges &changes) {
            const qint64 now = clock_.nsecsElapsed();
            const std::lock_guard lock(record.mutex);
            auto &unheard = record.unheard[std::size_t(index)];
            for (const int pid : changes.senders) {
                auto found = unheard.find(pid);
                if (found == unheard.end())
                    continue;
                for (const qint64 began : *found)
                    record.latenciesMs.push_back(double(now - began) / 1e6);
                unheard.erase(found);
            }
        });
    }
    QElapsedTimer waited;
    waited.start();
    while (listening.load() < kMembers && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    std::atomic_bool stop = false;
    std::vector<std::thread> members;
    for (int index = 0; index < kMembers; ++index)
        members.emplace_back(member, index, address, std::ref(stop), std::ref(record));
    QTimer::singleShot(kSeconds * 1000, [&] { stop.store(true); });
    while (!stop.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (std::thread &m : members)
        m.join();
    // The last saves' news.
    waited.restart();
    while (waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    feeds.clear();

    // Row by row: every landed token is still there.
    QHash<QString, QString> remarks;
    for (const QString &row : server.admin(QStringLiteral("select id || '|' || bz from fish where bz <> ''"),
                                           QStringLiteral("club"))
                                  .rows)
        remarks.insert(row.section(u'|', 0, 0), row.section(u'|', 1));
    int lost = 0;
    for (const Landed &save : record.landed)
        if (!remarks.value(save.spotId).contains(save.token))
            ++lost;
    std::size_t unheard = 0;
    for (const auto &feed : record.unheard)
        for (const auto &saves : feed)
            unheard += saves.size();

    const double median = percentile(record.latenciesMs, 0.5);
    const double worst = record.latenciesMs.empty() ? 0 : *std::max_element(record.latenciesMs.begin(),
                                                                            record.latenciesMs.end());
    std::printf("\n%d members, %d s, %d spots (%d shared by most edits), one private server\n\n", kMembers, kSeconds,
                kSpots, kSharedSpots);
    std::printf("| Measure | Value | Target | Met |\n|---|---:|---:|:-:|\n");
    std::printf("| saves landed | %zu | – | |\n", record.landed.size());
    std::printf("| saves told \"changed meanwhile\" | %d | – | |\n", record.changedMeanwhile);
    std::printf("| saves failed otherwise | %d | 0 | %s |\n", record.failed, record.failed == 0 ? "yes" : "no");
    std::printf("| landed saves lost (row by row) | %d | 0 | %s |\n", lost, lost == 0 ? "yes" : "no");
    std::printf("| others' saves never heard | %zu | 0 | %s |\n", unheard, unheard == 0 ? "yes" : "no");
    std::printf("| heard by each other member: median | %.0f ms | ≤ 1000 ms | %s |\n", median,
                median <= 1000 ? "yes" : "no");
    std::printf("| heard by each other member: 99th percentile | %.0f ms | – | |\n",
                percentile(record.latenciesMs, 0.99));
    std::printf("| heard by each other member: worst | %.0f ms | ≤ 3000 ms | %s |\n", worst,
                worst <= 3000 ? "yes" : "no");
    for (const QString &failure : std::as_const(record.failures))
        std::printf("failure: %s\n", qPrintable(failure));
    return lost == 0 && record.failed == 0 ? 0 : 1;
}
