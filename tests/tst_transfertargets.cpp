// Where exports and back-ups land: never on the directory in use, through
// links, with the right permissions, and no temporary file left for long.

#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/directory/spotlist.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/partialfile.h"
#include "core/transfer/spotexport.h"
#include "core/transfer/transfertarget.h"
#include "support/coretest.h"
#include "support/fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two spots in one region. The numbers matter further down: `holdsTheSpots` and the back-up checks
// expect a count of 2, and the CSV check looks for 梁子湖, so a change here has to be carried into
// them.
const QString kSpots = QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);"
                                      "INSERT INTO fish (id, qyid, reservoir) VALUES (1, 1, '洪湖'), (2, 1, '梁子湖');");

enum class Kind { Csv, Xlsx, Backup };

// `SpotExport::write` is handed no format by `writeTo`, only the target's name, so this ending is
// all that tells a CSV export from an Excel one.
QString extensionOf(Kind kind)
{
    return kind == Kind::Csv ? QStringLiteral(".csv") : kind == Kind::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".db");
}

// Exports or backs up the fixture's directory to `target`.
void writeTo(Session &session, Kind kind, const QString &target)
{
    // Nothing is returned: a refusal or failure of either writer reaches the tests as a
    // `DatabaseError`, which those that expect one catch around this call.
    if (kind == Kind::Backup)
        DirectoryBackup::copyTo(session.connection, target);
    else
        SpotExport::write(session.connection, SpotList::firstList(), target, QStringLiteral("全部"));
}

// Whether `path` holds what `kind` writes about the fixture's two spots.
bool holdsTheSpots(Kind kind, const QString &path)
{
    QFile file(path);
    // A missing file is an answer here, not a test failure, so the caller's own QVERIFY reports
    // it.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    switch (kind) {
    case Kind::Csv:
        return content.contains(QStringLiteral("梁子湖").toUtf8());
    case Kind::Xlsx:
        // An .xlsx file is a ZIP archive, which begins with "PK". Its text is normally compressed,
        // so a spot's name could not be searched for as in the CSV.
        return content.startsWith("PK");
    case Kind::Backup: {
        // Opening the copy with `kTestKey` and counting its rows shows that it is a readable
        // database, not just a file of some size. The key is fixed, so this suits only fixtures
        // that use the same one.
        Connection copy(directoryConnectionSettings(path, kTestKey));
        return Statement(copy, QStringLiteral("select count(*) from fish")).firstRow({QStringLiteral("count(*)")})
               == QStringList{QStringLiteral("2")};
    }
    }
    return false;
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList filesIn(const QString &folder)
{
    // Hidden files have to be listed because the temporary files begin with a dot; without that
    // flag a leftover would go unnoticed. Subfolders are not listed, so tests with files in
    // `links` or `real` list those folders separately.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// QVERIFY leaves only the function it stands in, and needs that function to return void. After a
// failure here the test is marked as failed, but its remaining lines still run. A file already
// there is emptied first.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Call this after the content is written, since a later write would set the time to now again. Qt
// changes the time only of an open file, and ReadWrite opens it without emptying it.
void setModificationTime(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Keeps the permission bits and drops the file type: a regular file's 0100600 becomes 0600. A file
// that cannot be examined gives 0, which is none of the modes the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// Lets a `Kind` travel through the QVariant behind `addColumn` and QFETCH. The macro has to stand
// at global scope, outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Kind)

class TestTransferTargets : public QObject {
    Q_OBJECT
private slots:
    // Three writers times four ways of naming the open directory make twelve rows. Each has to end
    // in the same refusal, with the directory's bytes and the files around it as they were.
    void theDirectoryInUseIsNeverATarget_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("how");
        // Only the first pair is spelled out: the list's element type is deduced from it, and the
        // bare braces after it are converted to that type.
        for (const auto &[kind, name] : {std::pair{Kind::Csv, "CSV"}, {Kind::Xlsx, "Excel"}, {Kind::Backup, "back-up"}})
            for (const char *how : {"relative path", "absolute path", "symbolic link", "hard link"})
                QTest::addRow("%s, %s", name, how) << kind << QString::fromLatin1(how);
    }
    void theDirectoryInUseIsNeverATarget()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, how);
        Fixture fixture(kSpots);
        Session session(fixture);
        const QDir folder(fixture.folder());
        QVERIFY(folder.mkdir(QStringLiteral("links")));
        QString target;
        if (how == QLatin1String("relative path")) {
            target = QStringLiteral("fidb.db"); // the fixture's folder is the current one
        } else if (how == QLatin1String("absolute path")) {
            // As with the relative path, the target ends in .db whatever the kind, so the exports
            // must refuse it for what it is and not for its ending.
            target = fixture.databasePath();
        } else if (how == QLatin1String("symbolic link")) {
            target = folder.filePath(QStringLiteral("links/spots") + extensionOf(kind));
            QVERIFY(QFile::link(QStringLiteral("../fidb.db"), target));
        } else {
            target = folder.filePath(QStringLiteral("links/spots") + extensionOf(kind));
            // A hard link is a second name of the same file, with nothing to follow back to the
            // first. Comparing resolved paths would not find it; the identity of the file has to
            // be compared.
            QCOMPARE(::link(QFile::encodeName(fixture.databasePath()).constData(), QFile::encodeName(target).constData()), 0);
        }
        const QByteArray before = digestOf(fixture.databasePath());
        // Listed after the link is made, so that the link itself counts among the files that must
        // still be there and a temporary file left in either folder shows as a difference.
        const QStringList files = filesIn(folder.path()) + filesIn(folder.filePath(QStringLiteral("links")));
        try {
            writeTo(session, kind, target);
            QFAIL("The directory in use was written over.");
        } catch (const DatabaseError &error) {
            // The expected text comes from `TransferTarget` itself, given the target exactly as
            // the writer got it, so its wording can change without a change here.
            QCOMPARE(error.message(), TransferTarget::directoryInUseRefusal(target));
        }
        QCOMPARE(digestOf(fixture.databasePath()), before);
        QCOMPARE(filesIn(folder.path()) + filesIn(folder.filePath(QStringLiteral("links"))), files);
        // And the directory still takes changes.
        fixture.exec(QStringLiteral("UPDATE fish SET bz = 'x' WHERE id = 1"));
    }

    // The rows without a file start from a chain that leads nowhere yet: the writer has to create
    // the file at the chain's far end, not in place of the first link.
    void aLinkIsWrittenThrough_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("fileExists");
        for (const auto &[kind, name] : {std::pair{Kind::Csv, "CSV"}, {Kind::Xlsx, "Excel"}, {Kind::Backup, "back-up"}}) {
            QTest::addRow("%s over a file", name) << kind << true;
            QTest::addRow("%s, link to no file yet", name) << kind << false;
        }
    }
    void aLinkIsWrittenThrough()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, fileExists);
        Fixture fixture(kSpots);
        Session session(fixture);
        const QDir folder(fixture.folder());
        QVERIFY(folder.mkdir(QStringLiteral("real")) && folder.mkdir(QStringLiteral("links")));
        const QString real = folder.filePath(QStringLiteral("real/spots") + extensionOf(kind));
        const QString link = folder.filePath(QStringLiteral("links/spots") + extensionOf(kind));
        // A relative link is resolved from the folder it lies in, here `links`, so the path has to
        // climb out of it first.
        const QString relative = QStringLiteral("../real/spots") + extensionOf(kind);
        if (fileExists)
            writeFile(real, "old");
        // A chain: the link leads to another link, which leads to the file.
        QVERIFY(QFile::link(relative, link + QStringLiteral(".second")));
        // The bare file name keeps this step inside `links`. For CSV the chain is links/spots.csv,
        // then links/spots.csv.second, then real/spots.csv.
        QVERIFY(QFile::link(QFileInfo(link).fileName() + QStringLiteral(".second"), link));

        writeTo(session, kind, link);
        // `symLinkTarget` follows one step only, so this and the next line show that both links
        // survived. A writer that renamed its temporary file over the chosen name would have
        // replaced the first link with a plain file.
        QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(link + QStringLiteral(".second")).absoluteFilePath());
        QVERIFY(QFileInfo(link + QStringLiteral(".second")).isSymLink());
        QVERIFY(holdsTheSpots(kind, real));
        // The finished file must be alone in its folder, so a temporary file made beside it has to
        // be gone by now.
        QCOMPARE(filesIn(folder.filePath(QStringLiteral("real"))), QStringList{QFileInfo(real).fileName()});
    }

    // A target that cannot be written through its link is named once, as
    // the user chose it: the file the link leads to is no name of theirs.
    void aFailureThroughALinkNamesTheLinkOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("CSV") << Kind::Csv << "无法写入“%1”：这是一个文件夹";
        QTest::newRow("Excel") << Kind::Xlsx << "无法写入“%1”：这是一个文件夹";
        QTest::newRow("back-up") << Kind::Backup << "无法备份到“%1”：这是一个文件夹。没有建立备份。";
    }
    void aFailureThroughALinkNamesTheLinkOnce()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        Fixture fixture(kSpots);
        Session session(fixture);
        const QDir folder(fixture.folder());
        // The chain ends at a folder, which cannot be written as a file whoever runs the test;
        // taking away permissions would not stop root.
        QVERIFY(folder.mkpath(QStringLiteral("real/taken")) && folder.mkdir(QStringLiteral("links")));
        const QString link = folder.filePath(QStringLiteral("links/spots") + extensionOf(kind));
        QVERIFY(QFile::link(QStringLiteral("../real/taken"), link));
        try {
            writeTo(session, kind, link);
            QFAIL("a folder was written over");
        } catch (const DatabaseError &error) {
            // The whole message is compared, so a second mention of the target, or the path of
            // `real/taken`, fails the test.
            QCOMPARE(error.message(), message.arg(QDir::toNativeSeparators(link)));
        }
        QCOMPARE(filesIn(folder.filePath(QStringLiteral("real"))), QStringList());
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("real/taken"))).isDir());
    }

    // Exports keep the mode of the file they replace and give a new file the usual one. A back-up
    // ends as 0600 in both of its rows, even over a file that others could read.
    void permissions_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("existingMode"); // -1: no file there
        QTest::addColumn<int>("mode");
        QTest::newRow("new CSV file") << Kind::Csv << -1 << 0644;
        QTest::newRow("CSV over a private file") << Kind::Csv << 0600 << 0600;
        QTest::newRow("Excel over a shared file") << Kind::Xlsx << 0640 << 0640;
        QTest::newRow("new back-up") << Kind::Backup << -1 << 0600;
        QTest::newRow("back-up over a readable file") << Kind::Backup << 0644 << 0600;
    }
    void permissions()
    {
        QFETCH(Kind, kind);
        QFETCH(int, existingMode);
        QFETCH(int, mode);
        Fixture fixture(kSpots);
        Session session(fixture);
        // Fixes the mask so that the row for a new CSV holds on any machine: 0666 without the bits
        // of 022 is 0644. The mask belongs to the whole process, so it is put back right after the
        // write.
        const mode_t mask = ::umask(022);
        const QString target = QDir(fixture.folder()).filePath(QStringLiteral("copy") + extensionOf(kind));
        if (existingMode >= 0) {
            writeFile(target, "old");
            // Set after the file is made, because a mode given at creation would pass through the
            // mask, while `chmod` applies it as it stands.
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(existingMode)), 0);
        }
        writeTo(session, kind, target);
        ::umask(mask);
        QCOMPARE(int(modeOf(target)), mode);
        QVERIFY(holdsTheSpots(kind, target));
    }

    // Only what this program made goes: a name it gave, of its own prefix
    // and random part, left by a run that ended before this process began
    // and held by no one. Everything merely shaped like one stays.
    void leftoversOfAKilledRunAreSwept_data()
    {
        // The file looked at. "MADE:TARGET" stands for the name a writer of
        // TARGET was given and left behind (as when killed); "LIVE" for the
        // name of a temporary file a writer in this process still holds.
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("sinceStart"); // milliseconds from this process's start to the last change
        QTest::addColumn<bool>("withJournal");  // the engine's journal beside it, of the same age
        QTest::addColumn<bool>("removed");
        constexpr qint64 day = 86400000;
        QTest::newRow("one of a killed export") << "MADE:spots.csv" << -day << false << true;
        QTest::newRow("one of a killed back-up, with its journal") << "MADE:fidb-2026-12-14.db" << -day << true << true;
        // 80 characters of three UTF-8 bytes and ".csv" make 244 bytes; with the prefix, sixteen
        // digits, a hyphen and the ending that would be 278, over the 255 that common Linux file
        // systems allow. The name made has to be shorter and still be recognised.
        QTest::newRow("a long Chinese target's") << "MADE:" + QString(80, u'钓') + ".csv" << -day << false << true;
        QTest::newRow("written out") << ".tenkaro-0123456789abcdef-spots.csv.partial" << -day << false << true;
        QTest::newRow("a journal whose file is gone") << ".tenkaro-0123456789abcdef-fidb.db.partial-journal" << -day << false
                                                      << true;
        // This row and the next two pin the limit to the millisecond: -1 goes, 0 and 1 stay. The
        // casts are needed because a value's type must match its column's exactly.
        QTest::newRow("changed just before this process started") << "MADE:spots.csv" << qint64(-1) << true << true;
        QTest::newRow("changed as this process started") << "MADE:spots.csv" << qint64(0) << true << false;
        QTest::newRow("changed just after this process started") << "MADE:spots.csv" << qint64(1) << true << false;
        QTest::newRow("one being written") << "LIVE" << -day << false << false;
        QTest::newRow("the journal of one being written") << "LIVE-journal" << -day << false << false;
        // The user's own files.
        QTest::newRow("a draft") << ".thesis.draft.partial" << -day << false << false;
        QTest::newRow("notes") << ".notes.v2.partial" << -day << false << false;
        QTest::newRow("a journal of the user's") << ".scan.pdf.2.partial-journal" << -day << false << false;
        QTest::newRow("a copy of the directory") << ".fidb.db.mine.partial" << -day << true << false;
        QTest::newRow("shaped as names once were") << ".spots.csv.k3j9x.partial" << -day << false << false;
        QTest::newRow("another program's hidden file") << ".notes.txt" << -day << false << false;
        QTest::newRow("not hidden") << "tenkaro-0123456789abcdef-spots.csv.partial" << -day << false << false;
        // The random part is exactly sixteen lower-case hexadecimal digits. This row and the two
        // after it break that by case, by having fifteen and by having seventeen.
        QTest::newRow("capitals") << ".tenkaro-0123456789ABCDEF-spots.csv.partial" << -day << false << false;
        QTest::newRow("a digit short") << ".tenkaro-0123456789abcde-spots.csv.partial" << -day << false << false;
        QTest::newRow("a digit more") << ".tenkaro-0123456789abcdef0-spots.csv.partial" << -day << false << false;
        QTest::newRow("another ending") << ".tenkaro-0123456789abcdef-spots.csv.partial.bak" << -day << false << false;
        QTest::newRow("another prefix") << ".tenkara-0123456789abcdef-spots.csv.partial" << -day << false << false;
    }
    void leftoversOfAKilledRunAreSwept()
    {
        QFETCH(QString, name);
        QFETCH(qint64, sinceStart);
        QFETCH(bool, withJournal);
        QFETCH(bool, removed);
        Fixture fixture;
        const QDir folder(fixture.folder());
        QString path = folder.filePath(name);
        // The unnamed `PartialFile` lives only to the end of this statement, so what remains is a
        // name really given out but no longer held. The file is written anew under it below.
        if (name.startsWith(QLatin1String("MADE:")))
            path = PartialFile(folder.filePath(name.mid(5))).path();
        // Present in every row, so each sweep also meets a file in use. It is made before the
        // leftovers are planted, since making a temporary file sweeps its folder, as the last test
        // shows.
        const PartialFile writer(folder.filePath(QStringLiteral("target.csv")));
        // What follows "LIVE" is added to the held name, so "LIVE-journal" becomes that path with
        // "-journal" after it.
        if (name.startsWith(QLatin1String("LIVE")))
            path = writer.path() + name.mid(4);
        QStringList paths{path};
        if (withJournal)
            paths.append(path + QStringLiteral("-journal"));
        for (const QString &one : paths) {
            // The writer's own file already exists; only its time is set back. Being held must
            // protect it, since its age would not.
            if (one != writer.path())
                writeFile(one, "left");
            setModificationTime(one, PartialFile::processStart().addMSecs(sinceStart));
        }

        PartialFile::removeLeftovers(folder.path());
        for (const QString &one : paths)
            QVERIFY2(QFileInfo::exists(one) != removed, qPrintable(QFileInfo(one).fileName()));
        QVERIFY(QFileInfo::exists(writer.path()));
        QVERIFY(QFileInfo::exists(fixture.databasePath()));
    }

    // A temporary file of another user's is never taken for one of this
    // user's, whatever its name.
    void anotherUsersLeftoverStays()
    {
        Fixture fixture;
        const QDir folder(fixture.folder());
        const QString path = PartialFile(folder.filePath(QStringLiteral("spots.csv"))).path();
        writeFile(path, "left");
        // Name and age both fit a leftover, so only the owner can keep this file from being swept.
        // Changing the owner afterwards leaves the modification time as it is.
        setModificationTime(path, PartialFile::processStart().addDays(-1));
        // Giving a file away normally takes root's rights, so an ordinary run skips the test here.
        // The user number only has to differ from this process's.
        if (::chown(QFile::encodeName(path).constData(), ::geteuid() + 1, ::getegid()) != 0)
            QSKIP("files cannot be given to another user here");
        PartialFile::removeLeftovers(folder.path());
        QVERIFY(QFileInfo::exists(path));
    }

    // The engine's journal of a back-up that failed half-way goes with the
    // temporary file it belongs to.
    void aJournalGoesWithItsTemporaryFile_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("failed") << false;
        QTest::newRow("put in place") << true;
    }
    void aJournalGoesWithItsTemporaryFile()
    {
        QFETCH(bool, moved);
        Fixture fixture;
        const QDir folder(fixture.folder());
        // Taken before the temporary file exists, so the list holds just the fixture's files; a
        // successful move adds copy.db and nothing else.
        QStringList expected = filesIn(folder.path());
        if (moved)
            expected.append(QStringLiteral("copy.db"));
        expected.sort();
        const QString target = folder.filePath(QStringLiteral("copy.db"));
        {
            // The inner block ends the life of `partial` before the folder is listed, since the
            // clean-up under test is complete only once it is destroyed.
            PartialFile partial(target, PartialFile::Access::OwnerOnly);
            // SQLite names a journal after its database with "-journal" added. After the move it
            // still bears the temporary name, so it has to be removed there and not follow the
            // file.
            writeFile(partial.path() + QStringLiteral("-journal"), "left by the engine");
            if (moved)
                partial.moveIntoPlace();
        }
        QStringList after = filesIn(folder.path());
        after.sort();
        QCOMPARE(after, expected);
    }

    // What the back-up's check says of a file that is not a good copy: each
    // is refused, none is counted.
    void theCheckRefusesABadCopy_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("refusal"); // what the message says
        QTest::newRow("an index that disagrees with its table") << "index" << "文件没有通过完整性检查";
        QTest::newRow("bytes written over") << "bytes" << "文件没有通过完整性检查";
        QTest::newRow("keyed otherwise") << "key" << "文件不是钓场库、已损坏，或者密钥不对";
        // Looks only for 损坏, a word that the message of the wrong-key row contains too, so a
        // shortened file may be refused in either wording.
        QTest::newRow("cut short") << "cut" << "损坏";
    }
    void theCheckRefusesABadCopy()
    {
        QFETCH(QString, fault);
        QFETCH(QString, refusal);
        Fixture fixture(kSpots);
        const QString copy = QDir(fixture.folder()).filePath(QStringLiteral("copy.db"));
        {
            Session session(fixture);
            // The extra table goes in before the copy is made, so that the copy carries a sound
            // index to be spoilt later.
            if (fault == QLatin1String("index"))
                session.connection.executeScript(QStringLiteral(
                    "CREATE TABLE t (a, b); CREATE INDEX t_a ON t (a); INSERT INTO t VALUES (1, 2), (3, 4);"));
            QCOMPARE(DirectoryBackup::copyTo(session.connection, copy), 2);
        }
        // The copy passes while untouched, so the refusal below can be put down to the fault
        // alone.
        QCOMPARE(DirectoryBackup::checkedSpotCount(copy, kTestKey), 2);
        QString key = kTestKey;
        if (fault == QLatin1String("index")) {
            // The index now claims to hold another column than it does.
            Connection connection(directoryConnectionSettings(copy, kTestKey));
            // Only the stored definition changes, not the index's entries: they still hold 1 and 3
            // from column a, while the definition now promises 2 and 4 from column b. The
            // connection closes with this branch, so the check reads the altered definition
            // afresh.
            connection.executeScript(QStringLiteral("PRAGMA writable_schema = ON;"
                                                    "UPDATE sqlite_master SET sql = 'CREATE INDEX t_a ON t (b)' WHERE name = 't_a';"
                                                    "PRAGMA writable_schema = OFF;"));
        } else if (fault == QLatin1String("bytes")) {
            QFile file(copy);
            // Starts 100 bytes into the last 4096 and overwrites 200, so the file keeps its length
            // and its beginning, and opening it is not enough to notice the damage.
            QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(file.size() - 4096 + 100));
            QCOMPARE(file.write(QByteArray(200, '\x5a')), 200);
        } else if (fault == QLatin1String("key")) {
            // The one fault that leaves the file alone: a sound copy is opened with another key.
            key = QStringLiteral("另一把钥匙");
        } else {
            QFile file(copy);
            QVERIFY(file.resize(file.size() - 4096));
        }
        try {
            const int spots = DirectoryBackup::checkedSpotCount(copy, key);
            QFAIL(qPrintable(QStringLiteral("a bad copy passed its check with %1 spots").arg(spots)));
        } catch (const DatabaseError &error) {
            QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
        }
    }

    // The copy is counted again once written: one that holds another number
    // of spots than the directory is never put in place.
    void aCopyShortOfASpotIsNotPutInPlace()
    {
        Fixture fixture(kSpots);
        Session session(fixture);
        // The window's connection sees a spot more than the file holds.
        session.connection.executeScript(
            QStringLiteral("CREATE TEMP VIEW fish AS SELECT id FROM main.fish UNION ALL SELECT 3"));
        const QString target = QDir(fixture.folder()).filePath(QStringLiteral("copy.db"));
        const QStringList files = filesIn(fixture.folder());
        try {
            // SQLite looks up an unqualified name among temporary objects first, so counting
            // `fish` here goes through the view and gives 3: two stored rows and the added one.
            // The copied file has only the two.
            DirectoryBackup::copyTo(session.connection, target);
            QFAIL("a copy short of a spot was put in place");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), QStringLiteral("无法备份到“%1”：副本中有 2 处钓场，而钓场库中有 3 处。没有建立备份。")
                                          .arg(QDir::toNativeSeparators(target)));
        }
        // Neither copy.db nor the temporary file that was counted may remain after the refusal.
        QCOMPARE(filesIn(fixture.folder()), files);
    }

    // The copy opens with the key the directory is open with, whichever
    // that is, and with no other.
    void aBackUpOpensWithTheKeyInUse_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("otherKey");
        // The two rows swap the keys, so a back-up that used the built-in key regardless of the
        // open connection would pass the first and fail the second.
        QTest::newRow("the built-in key") << kTestKey << QStringLiteral("另一把钥匙");
        QTest::newRow("the user's own passphrase") << QStringLiteral("另一把钥匙") << kTestKey;
    }
    void aBackUpOpensWithTheKeyInUse()
    {
        QFETCH(QString, key);
        QFETCH(QString, otherKey);
        Fixture fixture(kSpots, true, key);
        const QString target = QDir(fixture.folder()).filePath(QStringLiteral("copy.db"));
        {
            Connection directory(directoryConnectionSettings(fixture.databasePath(), key));
            QCOMPARE(DirectoryBackup::copyTo(directory, target), 2);
        }
        QCOMPARE(DirectoryBackup::checkedSpotCount(target, key), 2);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DirectoryBackup::checkedSpotCount(target, otherKey));
    }

    void makingATemporaryFileSweepsItsFolder()
    {
        Fixture fixture(kSpots);
        Session session(fixture);
        // The leftover's target and format differ from those of the export below: the sweep goes
        // by folder and name pattern, not by the file being written.
        const QString stale = QDir(fixture.folder()).filePath(QStringLiteral(".tenkaro-00000000000000ff-old.xlsx.partial"));
        writeFile(stale, "left by a killed export");
        setModificationTime(stale, PartialFile::processStart().addDays(-1));
        SpotExport::write(session.connection, SpotList::firstList(), QDir(fixture.folder()).filePath(QStringLiteral("new.csv")),
                          QStringLiteral("全部"));
        QVERIFY(!QFileInfo::exists(stale));
    }
};

TENKARO_CORE_TEST_MAIN(TestTransferTargets)
#include "tst_transfertargets.moc"
