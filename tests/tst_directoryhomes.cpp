// The directory's two homes, a file and a PostgreSQL server (a private one,
// started here), side by side: every read, write and list of the store and
// the spot list run against the same small directory in each, and what they
// give must read the same. Then what only a server shows: two members
// saving the same row at once.

#include "core/changes/binchange.h"
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/database/transaction.h"
#include "core/directory/directoryrows.h"
#include "core/directory/directorystore.h"
#include "core/directory/recyclebin.h"
#include "core/directory/regionlist.h"
#include "core/directory/spotlist.h"
#include "core/import/importpreview.h"
#include "core/import/importwriter.h"
#include "core/transfer/spotexport.h"
#include "core/server/serverconnection.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/serverfixture.h"


#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>
#include <thread>

namespace {

// Fields stand in a fixed order and an empty one still leaves its bar, so a value that lands in
// the wrong field changes the text.
QString joined(const SpotFields &f)
{
    return QStringList{f.region, f.name, f.scale, f.contact, f.phone, f.fishSituation, f.address, f.managingBody,
                       f.remarks}
        .join(u'|');
}

// The region key goes before "#", ahead of the nine fields. A plain StoredSpot, such as the now of
// a save, also fits here by conversion to optional; only a missing row reads "(none)".
QString shown(const std::optional<DirectoryStore::StoredSpot> &spot)
{
    return spot ? spot->regionKey + QLatin1Char('#') + joined(spot->fields) : QStringLiteral("(none)");
}

// Id, parent id, name. An empty parent key shows as two bars in a row, which tells a region
// without a parent from a missing region.
QString shown(const std::optional<RegionRow> &region)
{
    return region ? QStringList{region->id, region->parentId, region->name}.join(u'|') : QStringLiteral("(none)");
}

// Every row of a list, its cells joined by "|", rows by ";".
QString rowsOf(Connection &connection, const ListRequest &list)
{
    // The list is asked for its SQL with the connection in hand, so the two homes may run
    // different text; only the results have to agree.
    Statement statement(connection, list.textFor(connection), list.params);
    const int columns = int(statement.columnNames().size());
    QStringList rows;
    while (statement.next()) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(statement.text(c));
        rows.append(cells.join(u'|'));
    }
    // The column names lead the text, so a list without rows still compares its columns and their
    // order between the homes.
    return statement.columnNames().join(u',') + QLatin1Char('=') + rows.join(u';');
}

// Gives the ids alone, in the order the rows arrive, which is enough to compare both the choice
// and the order of a list. The id column is found by name, so its place among the columns does not
// matter.
QString idsOf(Connection &connection, const ListRequest &list)
{
    Statement statement(connection, list.textFor(connection), list.params);
    const int id = statement.columnIndex(QStringLiteral("id"));
    QStringList ids;
    while (statement.next())
        ids.append(statement.text(id));
    return ids.join(u',');
}

// What a move into or out of the bin did: done/left, then the items moved
// (their keys in the bin, or their keys out of it) and those left homeless.
QString shown(const BinMove &move)
{
    // An item with a bin key prints as "bin " and that key; one without prints the id of its spot
    // or region. Homeless items are only counted, so "1/0 [3] homeless 0" reads as one done, none
    // left, item 3 out of the bin.
    QStringList moved;
    for (const BinItem &item : move.moved)
        moved.append(item.binKey.isEmpty() ? (item.kind == BinItem::Kind::Spot ? item.spotId : item.region.id)
                                           : QStringLiteral("bin ") + item.binKey);
    return QStringLiteral("%1/%2 [%3] homeless %4")
        .arg(move.outcome.done)
        .arg(move.outcome.left)
        .arg(moved.join(u','))
        .arg(move.homeless.size());
}

// Two fixed times years apart, in UTC: the text of a case stays the same from run to run and home
// to home, and a cut-off at the later one parts the old deletes from the recent.
const QDateTime kLongAgo(QDate(2020, 3, 1), QTime(8, 30), Qt::UTC);
const QDateTime kLately(QDate(2026, 12, 30), QTime(21, 5, 9), Qt::UTC);

// The switch has no default; the empty text after it is reached only by a value outside the three
// listed.
QString outcome(DirectoryStore::SaveOutcome outcome)
{
    switch (outcome) {
    case DirectoryStore::SaveOutcome::Saved:
        return QStringLiteral("saved");
    case DirectoryStore::SaveOutcome::Gone:
        return QStringLiteral("gone");
    case DirectoryStore::SaveOutcome::ChangedMeanwhile:
        return QStringLiteral("changed meanwhile");
    }
    return {};
}

// A row added to the small directory for the lists' cases: case and width,
// wildcards, blanks.
const QString kMoreSpots = QStringLiteral(
    "INSERT INTO fish (id, qyid, reservoir, scale, address, jm, add_time, bz) VALUES"
    " (6, 9, 'Abc湖', '小', '荆州市沙市区', 'ABCH', '2015-9-10', '%'),"
    " (7, 9, '阿 湖', '', NULL, 'AH', '2015-09-1', NULL),"
    " (8, 3, 'abc_湖', '大', '湖北省', 'ABC_H', '2016-13-1', '_'),"
    " (9, 3, 'Ä湖', NULL, '', 'ÄH', '今天', 'x');\n");

// A row removed for good, in a transaction of its own.
bool removed(Connection &connection, bool (DirectoryRows::*remove)(const QString &), const QString &id)
{
    // The member pointer lets one helper remove spots and regions alike. The commit comes also
    // when the remove answers false, so no transaction stays open for the next step of a case; an
    // exception skips it.
    Transaction transaction(connection);
    DirectoryRows rows(connection);
    const bool done = (rows.*remove)(id);
    transaction.commit();
    return done;
}

using Run = std::function<QString(DirectoryStore &store, Connection &connection)>;

// The name is both the row's tag in the test's output and the key caseNamed looks up. It has to be
// unique: with two of the same name, the first would run twice and the second not at all.
struct Case {
    const char *name;
    Run run;
};

// Region and phone stay empty. The contact holds a character outside the 16-bit range and the
// remarks a quote followed by SQL, so a value that is cut, re-encoded or pasted into a statement
// instead of bound would show in the stored row.
SpotFields mySpot()
{
    SpotFields spot;
    spot.name = QStringLiteral("梁子湖");
    spot.scale = QStringLiteral("大");
    spot.fishSituation = QStringLiteral("优");
    spot.address = QStringLiteral("湖北省鄂州市梁子湖区");
    spot.managingBody = QStringLiteral("梁子湖管委会");
    spot.contact = QStringLiteral("李四 😀");
    spot.remarks = QStringLiteral("'; drop table fish; --");
    return spot;
}

// Built on the first call and kept until the program ends, so references to a case or its run stay
// valid. A run must return text that depends only on the directory's contents: no paths, no
// current time, nothing that differs between two runs.
const QList<Case> &cases()
{
    using S = DirectoryStore;
    static const QList<Case> all = {
        // ---- reads
        {"a spot for editing", [](S &s, Connection &) { return shown(s.spotForEditing("1")); }},
        {"a spot whose region is gone, for editing", [](S &s, Connection &) { return shown(s.spotForEditing("5")); }},
        {"a spot whose region is gone, as stored", [](S &s, Connection &) { return shown(s.spotAsStored("5")); }},
        {"no such spot", [](S &s, Connection &) { return shown(s.spotAsStored("99")); }},
        {"an empty key", [](S &s, Connection &) { return shown(s.spotAsStored("")) + shown(s.regionAsStored("")); }},
        {"a key that is no number",
         [](S &s, Connection &) { return shown(s.spotAsStored("abc")) + shown(s.regionAsStored("1 or 1=1")); }},
        {"a region with an empty parent key", [](S &s, Connection &) { return shown(s.regionAsStored("8")); }},
        {"every region",
         [](S &s, Connection &) {
             QStringList rows;
             for (const RegionRow &r : s.regionRows())
                 rows.append(shown(r));
             return rows.join(u';');
         }},
        {"regions with spots",
         [](S &s, Connection &) {
             return QStringList{QString::number(s.regionHasSpots("3")), QString::number(s.regionHasSpots("2")),
                                QString::number(s.regionHasSpots("")), QString::number(s.hasRegions())}
                 .join(u',');
         }},
        {"regions with children",
         [](S &s, Connection &) {
             // Besides real regions, the keys include one with no row, 99, and the empty key,
             // which must get the same answer in both homes too.
             QStringList answers;
             for (const char *id : {"1", "2", "3", "5", "7", "99", ""})
                 answers.append(QString::number(s.regionHasChildren(QString::fromLatin1(id))));
             return answers.join(u',');
         }},
        {"a spot of that name, blanks around it not counted",
         [](S &s, Connection &) {
             return QString::number(s.regionHasSpotNamed("3", QStringLiteral(" 汤逊湖 ")))
                    + QString::number(s.regionHasSpotNamed("4", QStringLiteral("汤逊湖")));
         }},
        {"a region's name", [](S &s, Connection &) { return s.regionName("6") + '|' + s.regionName("77"); }},
        // ---- writes
        {"a spot added",
         [](S &s, Connection &c) {
             // The new key is part of the compared text, so both homes must number the added row
             // alike. The columns jm and add_time are read straight from the table because joined
             // does not print them.
             const QString key = s.insertSpot("3", QStringLiteral("武汉市"), mySpot());
             const QString stored = shown(s.spotAsStored(key));
             return key + QLatin1Char('#') + stored + QLatin1Char('#')
                    + Statement(c, QStringLiteral("select jm, add_time from fish where id = :id"), {{"id", key}})
                          .firstRow({QStringLiteral("jm"), QStringLiteral("add_time")})
                          .join(u'|');
         }},
        {"a spot saved over the row as loaded",
         [](S &s, Connection &) {
             const auto loaded = s.spotForEditing("2");
             SpotFields mine = loaded.fields;
             mine.remarks = QStringLiteral("新的备注");
             return outcome(s.updateSpot("2", "4", mine, loaded).outcome) + shown(s.spotAsStored("2"));
         }},
        {"a spot changed meanwhile",
         [](S &s, Connection &c) {
             // Changes the row behind the store's back after it was loaded, so the save below
             // compares with a row that no longer matches. The text then holds the outcome, the
             // row handed back and the row as stored, which shows whether the save wrote anything.
             const auto loaded = s.spotForEditing("2");
             Statement(c, QStringLiteral("update fish set yq = '差' where id = 2")).execute();
             const auto saved = s.updateSpot("2", "3", mySpot(), loaded);
             return outcome(saved.outcome) + shown(saved.now) + shown(s.spotAsStored("2"));
         }},
        {"a spot saved whatever it holds",
         [](S &s, Connection &) { return outcome(s.updateSpot("4", "6", mySpot(), std::nullopt).outcome); }},
        {"a spot that is gone",
         [](S &s, Connection &c) {
             const auto loaded = s.spotForEditing("3");
             // The first delete has a statement of its own because the operands of + have no fixed
             // order of evaluation. By the time the second delete and the save run, in whichever
             // order, the row is already gone.
             const bool deleted = removed(c, &DirectoryRows::removeSpot, "3");
             return QString::number(deleted) + QString::number(removed(c, &DirectoryRows::removeSpot, "3"))
                    + outcome(s.updateSpot("3", "4", mySpot(), loaded).outcome);
         }},
        {"regions added, renamed, moved and deleted",
         [](S &s, Connection &c) {
             s.insertRegion(QStringLiteral("鄂州市"), "1");
             s.insertRegion(QStringLiteral("无根"), "");
             const QList<RegionRow> rows = s.regionRows();
             // Relies on new regions coming last in the list: the one before the last is 鄂州市, the
             // last is 无根 with its empty parent key.
             const RegionRow added = rows.at(rows.size() - 2);
             const auto renamed = s.updateRegion(added.id, QStringLiteral("鄂州"), "5", added);
             // Passes the same loaded row as the rename before it. That rename has already changed
             // name and parent, so this expectation is out of date and the save must notice.
             const auto stale = s.updateRegion(added.id, QStringLiteral("又改"), "1", added);
             const bool deleted = removed(c, &DirectoryRows::removeRegion, rows.last().id);
             return shown(rows.last()) + ';' + outcome(renamed.outcome) + ';' + outcome(stale.outcome)
                    + shown(stale.now) + ';' + QString::number(deleted)
                    + QString::number(removed(c, &DirectoryRows::removeRegion, "77"));
         }},
        // ---- the recycle bin
        {"deleted into the bin, restored, removed by age",
         [](S &s, Connection &c) {
             // The restores below pick items by position in moved, where spots come first whatever
             // order they were asked in. Asked for region 4, spot 3, region 9 and spot 99, the
             // first move gives spot 3 at 0 and region 4 at 1.
             RecycleBin bin(s);
             // Spots go before the regions they leave; a region with spots stays.
             const BinMove old = bin.moveIn({BinItem::ofRegion("4"), BinItem::ofSpot("3"), BinItem::ofRegion("9"),
                                             BinItem::ofSpot("99")},
                                            false, kLongAgo);
             const BinMove recent =
                 bin.moveIn({BinItem::ofSpot("1"), BinItem::ofRegion("5"), BinItem::ofSpot("5")}, false, kLately);
             // Taken before anything is restored, while both moves can still be seen in the bin
             // with their fixed times.
             const QString listed = rowsOf(c, RecycleBin::contents());
             // Spot 1 goes back under its key; region 4's spot waits for a place until region 4 is back.
             const BinMove back = bin.restore({recent.moved.at(0), old.moved.at(0)});
             const BinMove regionBack = bin.restore({old.moved.at(1)});
             const BinMove spotBack = bin.restore({old.moved.at(0)});
             // Asked before the removal and again after it in the list below, so the text shows
             // the answer on both sides of the removal.
             const bool holdsOld = bin.holdsDeletedBefore(kLately);
             const qint64 removed = bin.removeDeletedBefore(kLately);
             // A braced list evaluates its items from left to right, and this one needs that: the
             // bin is printed before bin.empty() clears it, and the list of every spot is read
             // last.
             return QStringList{shown(old), shown(recent), listed, shown(back), shown(regionBack), shown(spotBack),
                                QString::number(holdsOld) + QString::number(bin.holdsDeletedBefore(kLately)),
                                QString::number(removed), rowsOf(c, RecycleBin::contents()),
                                shown(s.spotAsStored("1")), shown(s.spotAsStored("3")), shown(s.regionAsStored("4")),
                                shown(s.regionAsStored("9")), QString::number(bin.empty()),
                                rowsOf(c, SpotList::everySpot())}
                 .join(u'\n');
         }},
        {"a delete undone and made again",
         [](S &s, Connection &c) {
             RecycleBin bin(s);
             // The change takes over items that have already been moved, so its first step is
             // undo; redo then puts them into the bin again.
             BinChange change(bin.moveIn({BinItem::ofSpot("2"), BinItem::ofRegion("8")}, false, kLately).moved, true);
             const QString inBin = rowsOf(c, RecycleBin::contents());
             const ChangeOutcome undone = change.undo(s);
             // Read between undo and redo, the only moment when both rows are back in their
             // tables.
             const QString afterUndo = shown(s.spotAsStored("2")) + shown(s.regionAsStored("8"));
             const ChangeOutcome redone = change.redo(s);
             // In the query below, "order by 1 desc" sorts by kind and puts 'spot' before
             // 'region', so one row of each kind comes out in a fixed order.
             return QStringList{inBin, QString::number(undone.done) + '/' + QString::number(undone.left), afterUndo,
                                QString::number(redone.done) + '/' + QString::number(redone.left),
                                // Made again now: the time deleted is left out.
                                shown(s.spotAsStored("2")),
                                rowsOf(c, {QStringLiteral("select 'spot' as kind, bin_id, reservoir from fish_bin union "
                                                          "all select 'region', bin_id, qy from qy_bin order by 1 desc"),
                                           {}})}
                 .join(u'\n');
         }},
        // ---- import and export
        {"an import, regions made and namesakes updated",
         [](S &s, Connection &c) {
             QTemporaryDir folder;
             const QString path = folder.filePath(QStringLiteral("新.csv"));
             QFile csv(path);
             csv.open(QIODevice::WriteOnly);
             // The region column holds a path from the top down, parted by slashes. 新湖 and 又一湖
             // both lie under 新区, so a region made twice would show in the region list; the last
             // row has a name and nothing else.
             csv.write(QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,备注\r\n"
                                      "汤逊湖,大,差,湖北省武汉市江夏区汤逊湖,湖北省/武汉市/江夏区,改过\r\n"
                                      "新湖,小,优,某地,湖北省/武汉市/新区/新街,新的\r\n"
                                      "又一湖,小,优,某地,湖北省/武汉市/新区,\r\n"
                                      "无名,,,,,\r\n")
                           .toUtf8());
             // The import opens the file by its path, so what was written has to be flushed to
             // disk first.
             csv.close();
             ImportChoices choices;
             choices.updateDuplicates = true;
             choices.createMissingRegions = true;
             const ImportSource source{path, TextEncoding::Auto, std::nullopt, 0};
             // The preview has to come before the write: it tells what the import would do to the
             // directory as it still is, and its summary is set beside the report of what was
             // done.
             const ImportPreview::Summary preview = ImportPreview::run(c.settings(), source, choices, nullptr);
             const ImportReport report = ImportWriter::write(c.settings(), source, choices, nullptr);
             QStringList regions;
             for (const RegionRow &r : s.regionRows())
                 regions.append(shown(r));
             return preview.wouldDo.summary() + report.summary() + ';' + regions.join(u',') + ';'
                    + rowsOf(c, SpotList::sortedBy(SpotList::everySpot(), "reservoir", false));
         }},
        {"an export of a search",
         [](S &, Connection &c) {
             QTemporaryDir folder;
             const QString path = folder.filePath(QStringLiteral("导出.csv"));
             // The compared text is the number of spots and the files' whole contents, not their
             // paths, since each run writes to a temporary folder of its own.
             const SpotExport::Result result =
                 SpotExport::write(c, SpotList::sortedBy(SpotList::search("湖"), "address", true), path, "查询", {});
             QFile csv(path);
             csv.open(QIODevice::ReadOnly);
             const QString firstList = folder.filePath(QStringLiteral("全部.csv"));
             SpotExport::write(c, SpotList::firstList(), firstList, "全部", {});
             QFile all(firstList);
             all.open(QIODevice::ReadOnly);
             return QString::number(result.spots) + QString::fromUtf8(csv.readAll()) + QString::fromUtf8(all.readAll());
         }},
        // ---- lists
        {"the first list", [](S &, Connection &c) { return rowsOf(c, SpotList::firstList()); }},
        {"every spot", [](S &, Connection &c) { return rowsOf(c, SpotList::everySpot()); }},
        {"a region's spots", [](S &, Connection &c) { return idsOf(c, SpotList::byRegion("3")) + ';' + idsOf(c, SpotList::byRegion("")); }},
        {"a subtree's spots",
         [](S &, Connection &c) {
             return idsOf(c, SpotList::underRegion("1")) + ';' + idsOf(c, SpotList::underRegion("5")) + ';'
                    + idsOf(c, SpotList::underRegion("abc"));
         }},
        {"searches",
         [](S &, Connection &c) {
             // The texts try letter case within and beyond ASCII, a trailing blank, the empty
             // search, a quote, and the characters LIKE treats specially. As a pattern, a_c would
             // match abc_湖 through its b; as plain text it does not.
             QStringList found;
             for (const char *text : {"湖", "txh", "TxH", "abc", "_湖", "a_c", "%", "ä", "Ä", "阿 ", "", "\\", "'"})
                 found.append(idsOf(c, SpotList::search(QString::fromUtf8(text))));
             return found.join(u';');
         }},
        {"every order",
         [](S &, Connection &c) {
             // Ten names in two directions, and two more lists, make 22 orders. Ids are compared
             // in sequence, so rows with equal or null values must fall in the same order in both
             // homes. "nope" stands for a name that is no column.
             QStringList orders;
             for (const char *column : {"reservoir", "scale", "manage", "address", "connect", "phone", "yq",
                                        "add_time", "bz", "nope"})
                 for (bool descending : {false, true})
                     orders.append(idsOf(c, SpotList::sortedBy(SpotList::everySpot(), QLatin1String(column), descending)));
             orders.append(idsOf(c, SpotList::sortedBy(SpotList::search("湖"), "reservoir", true)));
             orders.append(idsOf(c, SpotList::sortedBy(SpotList::underRegion("1"), "add_time", false)));
             return orders.join(u';');
         }},
    };
    return all;
}

const Case &caseNamed(const QString &name)
{
    for (const Case &c : cases())
        if (name == QLatin1String(c.name))
            return c;
    // qFatal ends the program, so no return is needed after it.
    qFatal("no case %s", qPrintable(name));
}

// What a case gives on a home; a failure reads as its message.
QString runOn(Connection &connection, const Run &run)
{
    // Only a DatabaseError becomes text; any other exception goes on to the test. The caller tells
    // a failure by the "failed" at the start.
    DirectoryStore store(&connection);
    try {
        return run(store, connection);
    } catch (const DatabaseError &error) {
        return QStringLiteral("failed: ") + error.message();
    }
}

} // namespace

// One private server serves all the tests here, and each test that needs it sets up a
// ServerFixture of its own on it.
class TestDirectoryHomes : public QObject {
    Q_OBJECT

    PrivateServer m_server;

private slots:
    // When this check fails, Qt Test runs none of the test functions, so they can take a running
    // server for granted.
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.failure())); }

    void bothHomesReadAndWriteAlike_data()
    {
        QTest::addColumn<QString>("name");
        for (const Case &c : cases())
            QTest::newRow(c.name) << QString::fromLatin1(c.name);
    }
    void bothHomesReadAndWriteAlike()
    {
        QFETCH(QString, name);
        const Run &run = caseNamed(name).run;
        // Both homes are filled from the same rows and anew for each case, so what one case writes
        // never reaches the next.
        const QString rows = Fixture::smallDirectory() + kMoreSpots;
        Fixture file(rows);
        Connection onFile(directoryConnectionSettings(file.databasePath(), kTestKey));
        const QString fromFile = runOn(onFile, run);
        ServerFixture server(m_server, rows);
        Connection onServer(server.settings());
        const QString fromServer = runOn(onServer, run);
        // Without this check, a case that failed with the same message in both homes would pass as
        // agreement.
        QVERIFY2(!fromFile.startsWith(QLatin1String("failed")), qPrintable(fromFile));
        QCOMPARE(fromServer, fromFile);
        // A case must also end every transaction it began on the server; one left open would go on
        // holding its locks.
        QVERIFY(!onServer.inTransaction());
    }

    void twoMembersSavingOneSpotAtOnceNeverOverwriteUnseen()
    {
        ServerFixture server(m_server, Fixture::smallDirectory());
        Connection first(server.settings());
        Connection second(server.settings());
        DirectoryStore mine(&second);
        // Loaded before the other member's update, so it still holds the old fish situation when
        // the save compares it.
        const DirectoryStore::StoredSpot loaded = mine.spotForEditing("1");
        // The other member's save is under way (its transaction open) when
        // this one saves over the row as it loaded it: this one waits for
        // it, then finds the row changed.
        first.startTransaction();
        Statement(first, QStringLiteral("update fish set yq = '差' where id = 1")).execute();
        DirectoryStore::SpotSave saved;
        // The save blocks until the other transaction ends, so it needs a thread of its own. Until
        // the join, this thread leaves saved and the second connection alone.
        std::thread saving([&] {
            SpotFields fields = loaded.fields;
            fields.remarks = QStringLiteral("我的");
            saved = mine.updateSpot("1", loaded.regionKey, fields, loaded);
        });
        // Waits until the server lists one lock not granted, which proves the save is blocked on
        // the row. Committing earlier could let the save start after the change, and the wait
        // would go untested. pg_locks covers the whole server, so the count relies on no other
        // session waiting.
        QVERIFY(QTest::qWaitFor(
            [&] { return server.column("select count(*) from pg_locks where not granted") == QLatin1String("1"); }, 10000));
        // The commit has to come before the join: the save waits for this transaction, and joining
        // first would wait for the save.
        first.commit();
        saving.join();
        QCOMPARE(saved.outcome, DirectoryStore::SaveOutcome::ChangedMeanwhile);
        QCOMPARE(saved.now.fields.fishSituation, QStringLiteral("差"));
        // 差 is the other member's fish situation and 城中湖 the remark as it was, so nothing of 我的
        // was written.
        QCOMPARE(server.column("select yq || bz from fish where id = 1"), QStringLiteral("差城中湖"));
    }

    void aSaveThatWaitsTooLongForTheServerSavesNothingAndSaysSo()
    {
        ServerFixture server(m_server, Fixture::smallDirectory());
        Connection other(server.settings());
        Connection window(server.settings());
        // Shortens the wait so that the save gives up soon; the limit of 5000 ms below leaves
        // ample room for a slow machine.
        window.setPatience(500);
        DirectoryStore store(&window);
        const DirectoryStore::StoredSpot loaded = store.spotForEditing("1");
        other.startTransaction();
        // Locks the row without changing it. The row therefore still matches what was loaded, and
        // the last save can end as Saved, not as changed meanwhile.
        Statement(other, QStringLiteral("select * from fish where id = 1 for update")).execute();
        SpotFields fields = loaded.fields;
        fields.remarks = QStringLiteral("我的");
        QElapsedTimer waited;
        waited.start();
        // Stays empty if the save throws nothing, and then the check of its beginning fails.
        QString message;
        try {
            (void)store.updateSpot("1", loaded.regionKey, fields, loaded);
        } catch (const DatabaseError &error) {
            message = error.message();
        }
        QVERIFY2(waited.elapsed() < 5000, "the save waited on");
        QVERIFY2(message.startsWith(QStringLiteral("修改未能保存到服务器上的钓场库")) && message.contains(QStringLiteral("没有保存任何内容")),
                 qPrintable(message));
        // Releases the row; with the lock still held, the save at the end would run out of
        // patience like the first.
        other.rollback();
        QCOMPARE(server.column("select bz from fish where id = 1"), QStringLiteral("城中湖"));
        // The next save connects again and goes through.
        QCOMPARE(store.updateSpot("1", loaded.regionKey, fields, loaded).outcome, DirectoryStore::SaveOutcome::Saved);
        QCOMPARE(server.column("select bz from fish where id = 1"), QStringLiteral("我的"));
    }

    void theListsAreNotEmptyAndInTheFilesOrder()
    {
        // That the table above compares something: the orders hold rows.
        Fixture file(Fixture::smallDirectory() + kMoreSpots);
        Connection onFile(directoryConnectionSettings(file.databasePath(), kTestKey));
        // The ids are written out, so an empty or shuffled list cannot pass. Only the file is
        // checked here; the table of cases ties the server to it.
        QCOMPARE(idsOf(onFile, SpotList::underRegion("1")), QStringLiteral("1,2,8,9,3,4,6,7"));
        // Finds both Abc湖 (6) and abc_湖 (8): the search ignores letter case.
        QCOMPARE(idsOf(onFile, SpotList::search("abc")), QStringLiteral("6,8"));
        // Not the order of the ids: 阿 湖 (7) comes first, while Ä湖 (9), abc_湖 (8) and Abc湖 (6)
        // close the list.
        QCOMPARE(idsOf(onFile, SpotList::sortedBy(SpotList::everySpot(), "reservoir", false)),
                 QStringLiteral("7,2,5,4,3,1,9,8,6"));
    }
};

TENKARO_CORE_TEST_MAIN(TestDirectoryHomes)
#include "tst_directoryhomes.moc"
