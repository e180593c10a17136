// A directory on a PostgreSQL server, listed: the program's session
// (ServerConnection, ServerStatement) streaming the spots table into
// RowBlocks as the list loader fills them, beside `psql` running the same
// statement with its output dropped, on a private server of a million spots
// (TENKARO_BENCH_SPOTS). Time to every row, and to the first block the grid
// would show. (Rows read in blocks from a cursor, FETCH 8192 at a time, took
// 12% longer than single-row mode here, on a local socket, and would take
// a round trip per block more over a network: the session does not offer it.)
// The whole run (server, program, psql) keeps to one processor, so that the
// machine's other users keep theirs (TENKARO_BENCH_CPUS=all lifts that).
// Prints a Markdown table.

#include "comparison.h"

#include "core/database/rowblock.h"
#include "core/server/serverconnection.h"
#include "core/server/serverstatement.h"
#include "support/privateserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <sched.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kRuns = [] {
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("TENKARO_BENCH_RUNS", &ok);
    return ok && runs > 0 ? runs : 3;
}();

int spotCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TENKARO_BENCH_SPOTS", &ok);
    return ok && n > 0 ? n : 1000000;
}

// The list loader's blocks: 1 MiB of rows, the first as soon as it holds 256.
constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
constexpr int kFirstBlockRows = 256;

const QString kEveryRow = QStringLiteral("select * from fish");
const QString kByName = QStringLiteral(
    "select * from fish order by coalesce(reservoir, '') = '', coalesce(reservoir, '') collate tenkaro_pinyin, id");

struct Timing {
    double firstBlockMs = 0;
    double allMs = 0;
    qsizetype rows = 0;
};

// From the connection's first step to the last row in a block, as a list
// is read: connecting is part of it, as it is of psql's time.
Timing readList(const ServerAddress &address, const QString &sql)
{
    QElapsedTimer clock;
    clock.start();
    Timing timing;
    ServerConnection connection(address);
    std::vector<std::shared_ptr<RowBlock>> blocks;
    ServerStatement statement(connection, sql);
    auto block = std::make_shared<RowBlock>(statement.columnCount());
    block->reserve(kBlockBytes);
    const auto send = [&] {
        if (blocks.empty())
            timing.firstBlockMs = double(clock.nsecsElapsed()) / 1e6;
        timing.rows += block->rowCount();
        blocks.push_back(std::move(block));
        block = std::make_shared<RowBlock>(statement.columnCount());
        block->reserve(kBlockBytes);
    };
    while (statement.next()) {
        block->append(statement.cells());
        if (block->byteCount() >= kBlockBytes || (blocks.empty() && block->rowCount() >= kFirstBlockRows))
            send();
    }
    if (!block->isEmpty())
        send();
    timing.allMs = double(clock.nsecsElapsed()) / 1e6;
    return timing;
}

double psqlMs(const PrivateServer &server, const QString &uri, const QString &sql)
{
    QProcess psql;
    psql.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    psql.start(PrivateServer::programFolder() + QStringLiteral("/psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                QStringLiteral("-c"), sql, uri});
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0)
        qFatal("psql failed (%s)", qPrintable(server.log().right(500)));
    return double(clock.nsecsElapsed()) / 1e6;
}

QString fill(int spots)
{
    return QStringLiteral(
               "INSERT INTO qy (id, qy, pid) SELECT x, '区域' || x, CASE WHEN x <= 30 THEN -1 ELSE x / 30 END "
               "FROM generate_series(1, 5000) x;"
               "INSERT INTO fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time)"
               " SELECT x % 5000 + 1, '黑龙潭水库' || x, '大', '武汉市江夏区水务和湖泊局', '湖北省武汉市江夏区某某路' || x,"
               " '', '', '优', '水面开阔，鲫鱼、鳊鱼资源丰富。', 'HLTSK' || x, '2015-' || (x % 12 + 1) || '-' || (x % 28 + 1)"
               " FROM generate_series(1, %1) x;")
        .arg(spots);
}

void keepToOneProcessor()
{
    if (qEnvironmentVariable("TENKARO_BENCH_CPUS") == QLatin1String("all"))
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // Inherited by everything started from here: the server and psql too.
    sched_setaffinity(0, sizeof one, &one);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    keepToOneProcessor();
    QTextStream out(stdout);

    PrivateServer::Options options;
    // The table stays in the server's memory, for both readers alike.
    options.settings = {QStringLiteral("shared_buffers = 512MB"), QStringLiteral("work_mem = 256MB")};
    PrivateServer server(options);
    if (!server.start() || !server.createDatabase(QStringLiteral("bench")))
        qFatal("%s", qPrintable(server.failure()));
    const QString uri = server.uri(PrivateServer::kAdmin, QStringLiteral("bench"));
    const ServerAddress address = *ServerAddress::parse(uri);
    {
        QFile schema(QStringLiteral(TENKARO_DATA_DIR "/server-schema.sql"));
        schema.open(QIODevice::ReadOnly);
        ServerConnection setup(address);
        setup.executeScript(QString::fromUtf8(schema.readAll()));
        QElapsedTimer filling;
        filling.start();
        setup.executeScript(fill(spotCount()));
        setup.executeScript(QStringLiteral("VACUUM ANALYZE fish")); // alone: not inside a transaction
        out << "A directory of " << spotCount() << " spots made on the server in " << filling.elapsed() << " ms\n";
        out.flush();
    }
    psqlMs(server, uri, kEveryRow); // the table read once into the server's cache

    struct Case {
        QString what;
        QString sql;
    };
    const QList<Case> cases = {
        {QStringLiteral("every spot"), kEveryRow},
        {QStringLiteral("every spot by name (pinyin, sorted on the server)"), kByName},
    };
    Comparison table;
    for (const Case &c : cases) {
        Pairs all;
        Pairs first;
        qsizetype rows = 0;
        for (int run = 0; run < kRuns; ++run) {
            const double floor = psqlMs(server, uri, c.sql);
            const Timing timing = readList(address, c.sql);
            rows = timing.rows;
            all.add(timing.allMs, floor);
            first.add(timing.firstBlockMs, floor);
        }
        if (rows != spotCount())
            qFatal("%s: %lld rows read, not %d", qPrintable(c.what), qlonglong(rows), spotCount());
        table.add(Line(c.what + QStringLiteral(": every row in blocks"), all, QStringLiteral("ms"),
                       QStringLiteral("psql, output dropped"), 1.3));
        table.add(Line(c.what + QStringLiteral(": the first block (256 rows)"), first, QStringLiteral("ms"),
                       QStringLiteral("psql's whole run"), c.sql == kEveryRow ? std::optional<double>(0.05) : std::nullopt));
        out << c.what << ": done\n";
        out.flush();
    }
    out << "\n" << spotCount() << " spots, " << kRuns << " runs a case (the median pair shown)"
        << (qEnvironmentVariable("TENKARO_BENCH_CPUS") == QLatin1String("all") ? "" : ", on one processor") << ":\n\n";
    table.print(out);
    return 0;
}
