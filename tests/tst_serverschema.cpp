// The directory's tables on a server (data/server-schema.sql), on a private
// server: the same columns as a directory file, keys the server hands out,
// every change announced, and text in the same pinyin order as the
// program's own sort keys give on a file.

#include "core/database/sortkeyfunction.h"
#include "core/server/serverconnection.h"
#include "core/server/serverstatement.h"
#include "core/server/servertransaction.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/privateserver.h"
#include "support/serversessions.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <algorithm>

namespace {

// The directory comes from TENKARO_DATA_DIR, a string literal set at build time and joined to the
// slash by the compiler. A file that cannot be opened ends the whole test program through qFatal,
// so a caller never mistakes it for an empty script.
QString readData(const char *name)
{
    QFile file(QStringLiteral(TENKARO_DATA_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return QString::fromUtf8(file.readAll());
}

// Runs one statement and keeps the first field of each row, in the order the server sends them,
// which the ordering tests rely on. It also serves an insert with a returning clause, since that
// yields rows as a select does.
QStringList column(ServerConnection &connection, const QString &sql, const SqlParams &params = {})
{
    QStringList values;
    ServerStatement statement(connection, sql, params);
    while (statement.next())
        values.append(statement.text(0));
    return values;
}

// The program's order on a file: empty text last, then by sort key, equal
// keys in key order.
struct Named {
    // Kept as a number so that equal names sort 9 before 10; as text, 10 would come first.
    qint64 id;
    QString text;
};
// The expected half of the pinyin comparison; kServerOrder states the same three rules in SQL, and
// the two must change together. The rows are taken by value, so sorting leaves the caller's list
// as it was.
QStringList inFileOrder(QList<Named> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const Named &a, const Named &b) {
        // Entered only when exactly one of the two is empty: a then goes first if b is the empty
        // one. Two empty texts fall through, get equal keys and are ordered by id.
        if (a.text.isEmpty() != b.text.isEmpty())
            return b.text.isEmpty();
        const std::string ka = SortKeyFunction::key(a.text.toStdString());
        const std::string kb = SortKeyFunction::key(b.text.toStdString());
        return ka != kb ? ka < kb : a.id < b.id;
    });
    QStringList ids;
    for (const Named &row : rows)
        ids.append(QString::number(row.id));
    return ids;
}

// %1 is the table and %2 the column, filled in twice. coalesce makes null and empty text one case,
// and false sorts before true, so the rows with text come first: with 1 empty and 2 holding 湖, the
// result is 2, 1.
const QString kServerOrder = QStringLiteral(
    "select id from %1 order by coalesce(%2, '') = '', coalesce(%2, '') collate tenkaro_pinyin, id");

// Names as a club writes them: Chinese characters (common and rare, several
// readings, traditional forms), with Latin letters of either case, digits,
// full-width forms, blanks and brackets among them, some names repeated.
QString randomName(QRandomGenerator &random)
{
    static const QStringList pieces = {
        QStringLiteral("水库"), QStringLiteral("湖"),  QStringLiteral("塘"),   QStringLiteral("重庆"), QStringLiteral("重要"),
        QStringLiteral("长江"), QStringLiteral("長"),  QStringLiteral("银行"), QStringLiteral("行走"), QStringLiteral("A区"),
        QStringLiteral("a区"),  QStringLiteral("2号"), QStringLiteral("10号"), QStringLiteral("Ａ"),   QStringLiteral("（东）"),
        QStringLiteral(" "),    QStringLiteral("·"),   QStringLiteral("é"),    QStringLiteral("Zhang"), QStringLiteral("🎣"),
        QStringLiteral("㐀"),   QString::fromUcs4(U"\U00020000"), QStringLiteral("乐"), QStringLiteral("樂")};
    QString name;
    // bounded(5) gives 0 to 4, so a name has one to five parts. Each part adds something, so the
    // result is never empty; empty names are put in by the caller.
    const int parts = 1 + int(random.bounded(5));
    for (int p = 0; p < parts; ++p) {
        // About one part in four is a listed piece, the rest a single character from U+4E00 to
        // U+9FA5. bounded leaves out its upper limit, hence the + 1 that lets U+9FA5 itself
        // appear.
        if (random.bounded(4) == 0)
            name += pieces.at(int(random.bounded(pieces.size())));
        else
            name += QChar(char16_t(0x4E00 + random.bounded(0x9FA5 - 0x4E00 + 1)));
    }
    return name;
}

} // namespace

// One server is started for the whole class, but the tests share no tables: each works in a
// database of its own, and pinyinOrderIsTheProgramsOrder gets a new one for every data row. Rows
// and triggers left by one test therefore cannot reach another.
class TestServerSchema : public QObject {
    Q_OBJECT

    PrivateServer m_server;
    // Raised before use, so the names run directory1, directory2 and so on, and no name comes
    // twice on the same server.
    int m_databases = 0;

    // A database of its own with the directory's tables made by the script.
    QString freshDirectory()
    {
        const QString name = QStringLiteral("directory%1").arg(++m_databases);
        if (!m_server.createDatabase(name))
            return {};
        ServerConnection connection(addressOf(m_server.uri(PrivateServer::kAdmin, name)));
        connection.executeScript(readData("server-schema.sql"));
        return m_server.uri(PrivateServer::kAdmin, name);
    }

private slots:
    // Qt Test runs this before the other tests and skips them if it fails.
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.failure())); }

    void theTablesHaveTheFilesColumnsInOrder()
    {
        ServerConnection connection(addressOf(freshDirectory()));
        Fixture file;
        Session session(file);
        for (const QString &table : {QStringLiteral("qy"), QStringLiteral("fish")}) {
            QStringList inFile;
            for (const QString &row : session.rows(QStringLiteral("pragma table_info(%1)").arg(table)))
                inFile.append(row.section(u'|', 1, 1));
            // Whole lists are compared, so a column that is missing, extra or out of place on
            // either side fails the test.
            QCOMPARE(column(connection,
                            "select column_name from information_schema.columns where table_name = :t "
                            "order by ordinal_position",
                            {{"t", table}}),
                     inFile);
        }
    }

    void theSampleLoadsAndTheServerHandsOutKeysAfterIt()
    {
        ServerConnection connection(addressOf(freshDirectory()));
        connection.executeScript(readData("sample.sql"));
        // Rows inserted with their own ids do not move a PostgreSQL sequence. setval puts it at
        // the highest id in use, so with 38 as the highest, the next key handed out is 39; without
        // this step the insert below could be given a key already taken.
        connection.executeScript("select setval(pg_get_serial_sequence('qy', 'id'), max(id)) from qy");
        const QStringList added = column(connection, "insert into qy (qy, pid) values (:qy, :pid) returning id",
                                         {{"qy", "新区"}, {"pid", "1"}});
        QCOMPARE(added, column(connection, "select max(id) from qy"));
        QVERIFY(added.value(0).toInt() > 38);
        // Counts spots that point to a region that is not there. A spot whose qyid is null is not
        // counted, because null not in (...) is null rather than true.
        QCOMPARE(column(connection, "select count(*) from fish where qyid not in (select id from qy)"),
                 QStringList{"0"});
    }

    void theScriptMakesAllOrNothing()
    {
        const QString name = QStringLiteral("collision");
        QVERIFY2(m_server.createDatabase(name), qPrintable(m_server.failure()));
        // The database is made without freshDirectory, because the script must meet the colliding
        // function on its first run here.
        ServerConnection connection(addressOf(m_server.uri(PrivateServer::kAdmin, name)));
        // Something of the same name as the script's last function.
        connection.executeScript("create function tenkaro_announce_truncate() returns trigger language plpgsql "
                                 "as $$ begin return null; end $$");
        // Only a ServerError counts as the expected failure; the test checks the result and then
        // uses the same connection to look at what remains.
        const auto failed = [&] {
            try {
                connection.executeScript(readData("server-schema.sql"));
            } catch (const ServerError &) {
                return true;
            }
            return false;
        };
        QVERIFY(failed());
        // PostgreSQL can roll back the making of tables, so a script run as one transaction leaves
        // none. Had its statements been committed one by one, qy and fish could still be here.
        QCOMPARE(column(connection, "select count(*) from pg_tables where tablename in ('qy', 'fish')"),
                 QStringList{"0"});
    }

    void everyCommittedChangeIsAnnounced()
    {
        const QString uri = freshDirectory();
        ServerConnection listener(addressOf(uri));
        // Must come before the first write: PostgreSQL delivers a notification only to sessions
        // already listening when the change is committed.
        listener.listen(QStringLiteral("tenkaro_changes"));
        QSocketNotifier readable(qintptr(listener.socketDescriptor()), QSocketNotifier::Read);
        QStringList heard;
        connect(&readable, &QSocketNotifier::activated, this, [&] {
            // One activation of the socket can stand for several notifications, so all that have
            // come are taken in a loop.
            for (const ServerNotification &n : listener.takeNotifications()) {
                const QJsonObject change = QJsonDocument::fromJson(n.payload.toUtf8()).object();
                heard.append(QStringLiteral("%1 %2 %3").arg(change.value("table").toString(),
                                                            change.value("operation").toString(),
                                                            change.value("id").toVariant().toString()));
            }
        });
        ServerConnection writer(addressOf(uri));
        ServerStatement(writer, "insert into qy (id, qy, pid) values (5, '湖北省', -1)").execute();
        ServerStatement(writer, "insert into fish (id, qyid, reservoir) values (9, 5, '梁子湖')").execute();
        {
            ServerTransaction undone(writer);
            ServerStatement(writer, "delete from fish").execute();
        } // rolled back: never announced
        // The row is still there to update because the delete above was undone.
        ServerStatement(writer, "update fish set bz = '好' where id = 9").execute();
        // Spot 9 still names region 5, yet the list below expects only the region's own
        // announcement, with nothing for fish.
        ServerStatement(writer, "delete from qy where id = 5").execute();
        ServerStatement(writer, "truncate fish").execute();
        // A truncate concerns no single row, so its id is empty and the entry ends in a blank.
        const QStringList expected = {"qy INSERT 5", "fish INSERT 9", "fish UPDATE 9", "qy DELETE 5",
                                      "fish TRUNCATE "};
        // qWaitFor runs the event loop, without which the notifier would never fire. The wait ends
        // as soon as enough entries are in, so the short wait after it gives a surplus one, such
        // as the undone delete, time to arrive and break the comparison.
        QVERIFY2(QTest::qWaitFor([&] { return heard.size() >= expected.size(); }, 10000), qPrintable(heard.join(", ")));
        QTest::qWait(100);
        QCOMPARE(heard, expected);
    }

    void pinyinOrderIsTheProgramsOrder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("the sample directory") << "sample";
        QTest::newRow("random names") << "random";
        QTest::newRow("equal to the collation, not in bytes") << "equal";
    }
    void pinyinOrderIsTheProgramsOrder()
    {
        QFETCH(QString, source);
        ServerConnection connection(addressOf(freshDirectory()));
        QList<std::pair<QString, QList<Named>>> columns;
        if (source == QLatin1String("sample")) {
            connection.executeScript(readData("sample.sql"));
            for (const char *field : {"reservoir", "scale", "manage", "address", "yq", "bz", "add_time"}) {
                QList<Named> rows;
                ServerStatement all(connection, QStringLiteral("select id, %1 from fish").arg(field));
                while (all.next())
                    rows.append({all.text(0).toLongLong(), all.text(1)});
                // The label holds table and field joined by |, and is split again below to fill
                // kServerOrder. The rows may be read in any order, since inFileOrder settles ties
                // by id.
                columns.append({QStringLiteral("fish|") + field, rows});
            }
            QList<Named> regions;
            ServerStatement all(connection, "select id, qy from qy");
            while (all.next())
                regions.append({all.text(0).toLongLong(), all.text(1)});
            columns.append({QStringLiteral("qy|qy"), regions});
        } else if (source == QLatin1String("equal")) {
            // Each pair the same to the collation (a composed and a decomposed
            // letter, a compatibility ideograph and its own, characters it
            // ignores), the byte order against the key order.
            const QStringList names = {QStringLiteral("湖é"), QStringLiteral("湖e\u0301"), QStringLiteral("\uF900"),
                                       QStringLiteral("\u8C48"), QStringLiteral("梁子湖\u200B"), QStringLiteral("梁子湖"),
                                       QStringLiteral("汤\u0001逊湖"), QStringLiteral("汤逊湖")};
            QList<Named> rows;
            // Ids follow the list's order. In the first pair é is the bytes C3 A9, and e with its
            // accent 65 CC 81, so a collation that settled ties by bytes would put id 2 before id
            // 1, where the program gives 1, 2.
            for (int i = 0; i < names.size(); ++i) {
                rows.append({i + 1, names.at(i)});
                ServerStatement(connection, "insert into fish (id, reservoir) values (:id, :name)",
                                {{"id", QString::number(i + 1)}, {"name", names.at(i)}})
                    .execute();
            }
            columns.append({QStringLiteral("fish|reservoir"), rows});
        } else {
            // The fixed seed gives the same names on every run, so a difference found once can be
            // found again.
            QRandomGenerator random(20150302);
            QList<Named> rows;
            ServerTransaction transaction(connection);
            // When a row is made, rows holds id - 1 earlier ones, so bounded(id - 1) always picks
            // an existing one: for id 11, places 0 to 9. The repeated names test the order by id,
            // the empty ones their place at the end.
            for (int id = 1; id <= 5000; ++id) {
                // Some names again, some empty.
                const QString name = id > 10 && random.bounded(20) == 0 ? rows.at(int(random.bounded(id - 1))).text
                                     : random.bounded(100) == 0         ? QString()
                                                                        : randomName(random);
                rows.append({id, name});
                ServerStatement(connection, "insert into fish (id, reservoir) values (:id, :name)",
                                {{"id", QString::number(id)}, {"name", name}})
                    .execute();
            }
            // Needed before the block ends, or the transaction would roll back and the query below
            // would find an empty table.
            transaction.commit();
            columns.append({QStringLiteral("fish|reservoir"), rows});
        }
        for (const auto &[where, rows] : std::as_const(columns)) {
            const QStringList server = column(connection, kServerOrder.arg(where.section(u'|', 0, 0), where.section(u'|', 1)));
            const QStringList program = inFileOrder(rows);
            if (server != program) {
                qsizetype first = 0;
                // Stops at the first difference, or at the end of the server's list. Past the end
                // of program, value gives empty text, which no id equals. With server 1, 3, 2 and
                // program 1, 2, 3 the place reported is 1, with 3 against 2.
                while (first < server.size() && server.at(first) == program.value(first))
                    ++first;
                QFAIL(qPrintable(QStringLiteral("%1: the orders part at place %2 (server %3, program %4)")
                                     .arg(where)
                                     .arg(first)
                                     .arg(server.value(first), program.value(first))));
            }
        }
    }
};

TENKARO_CORE_TEST_MAIN(TestServerSchema)
#include "tst_serverschema.moc"
