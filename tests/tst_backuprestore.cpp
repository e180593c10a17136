// Checking a back-up and putting it in place of the directory: what it
// holds, the back-ups refused, the file in use kept beside it, and every
// failure leaving the directory as it was.

#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/passphrase/keyprobe.h"
#include "core/transfer/backuprestore.h"
#include "support/coretest.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kBackupKey = QStringLiteral("备份的密钥 backup-7e21");

// A back-up of another day: two regions, three spots, one of them with a
// date in another form and one with none.
const QString kBackupRows = QStringLiteral(
    "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1);"
    "INSERT INTO fish (id, qyid, reservoir, add_time) VALUES (1, 2, '东湖', '2014-3-2'),"
    " (2, 2, '南湖', '2019年11月20日'), (3, 1, '梁子湖', '');");

QStringList spotNames(const QString &path, const QString &key)
{
    Connection connection(directoryConnectionSettings(path, key));
    Statement statement(connection, QStringLiteral("select reservoir from fish order by id"));
    QStringList names;
    while (statement.next())
        names.append(statement.text(0));
    return names;
}

// A back-up large enough that damage in its middle hits the spots' pages.
QString manyRows()
{
    QString rows = kBackupRows;
    for (int i = 0; i < 400; ++i)
        rows += QStringLiteral("INSERT INTO fish (qyid, reservoir, bz) VALUES (1, '湖%1', '%2');").arg(i).arg(QString(40, u'备'));
    return rows;
}

QString messageOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

const QStringList kDirectorySpots{"汤逊湖", "斧头湖", "木兰湖", "洪湖", "孤湖"};

} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void whatABackupHolds()
    {
        Fixture fixture;
        const QString backup = Fixture::writeFile(fixture.folder() + "/backup.db", kBackupRows, kBackupKey);
        const BackupRestore::Contents contents = BackupRestore::inspect(backup, kBackupKey);
        QCOMPARE(contents.spots, 3);
        QCOMPARE(contents.regions, 2);
        // The latest date, whichever way it is written, as the directory writes it.
        QCOMPARE(contents.newestAdded, QStringLiteral("2019-11-20"));
        QCOMPARE(contents.fileTime, QFileInfo(backup).lastModified());

        const QString undated = Fixture::writeFile(fixture.folder() + "/undated.db",
                                                   "INSERT INTO fish (id, qyid, reservoir, add_time) VALUES (1, 1, '湖', '不详');");
        const BackupRestore::Contents none = BackupRestore::inspect(undated, kTestKey);
        QCOMPARE(none.spots, 1);
        QCOMPARE(none.regions, 0);
        QCOMPARE(none.newestAdded, QString());
    }

    void aFileThatCannotBePutBackIsRefused_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << "damaged" << "已损坏，没有通过完整性检查";
        QTest::newRow("other tables") << "other tables" << "不是本程序的钓场库";
        QTest::newRow("a column missing") << "a column missing" << "不是本程序的钓场库";
    }
    void aFileThatCannotBePutBackIsRefused()
    {
        QFETCH(QString, made);
        QFETCH(QString, reason);
        Fixture fixture;
        const QString path = fixture.folder() + "/别的.db";
        if (made == "damaged") {
            Fixture::writeFile(path, manyRows(), kBackupKey);
            QVERIFY(damageFile(path));
        } else if (made == "other tables") {
            Fixture::writeFile(path, "CREATE TABLE notes (id INTEGER, text TEXT);", kBackupKey, false);
        } else {
            Fixture::writeFile(path,
                               "CREATE TABLE qy (id INTEGER, qy TEXT, pid INTEGER);"
                               "CREATE TABLE fish (id INTEGER, qyid INTEGER, reservoir TEXT);",
                               kBackupKey, false);
        }
        // It opens with its key (a damaged file may not say so): what is
        // wrong with it is found by the check.
        const QString message = messageOf([&] { BackupRestore::inspect(path, kBackupKey); });
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    }

    // The back-up takes the directory's name, on its own key; the file in
    // use is kept beside it, owner-only, as it was.
    void aBackupIsPutInPlaceAndTheFileInUseKept()
    {
        Fixture fixture(Fixture::smallDirectory());
        const QString directory = fixture.databasePath();
        const QString backup = Fixture::writeFile(fixture.folder() + "/backup.db", kBackupRows, kBackupKey);
        const QByteArray backupBytes = fileHash(backup);
        BackupRestore::Plan plan{directory, kTestKey, backup, kBackupKey, BackupRestore::inspect(backup, kBackupKey),
                                 BackupRestore::keptCopyPath(directory, QDateTime(QDate(2026, 12, 14), QTime(17, 45, 12)))};
        QCOMPARE(plan.keptCopyPath, fixture.folder() + "/fidb-before-restore-2026-12-14-174512.db");
        BackupRestore::run(plan);

        QCOMPARE(spotNames(directory, kBackupKey), (QStringList{"东湖", "南湖", "梁子湖"}));
        QCOMPARE(KeyProbe::check(directory, kTestKey).verdict, KeyProbe::Verdict::WrongKey);
        QCOMPARE(spotNames(plan.keptCopyPath, kTestKey), kDirectorySpots);
        QCOMPARE(fileMode(directory), 0600);
        QCOMPARE(fileMode(plan.keptCopyPath), 0600);
        // The back-up itself is untouched, and no temporary file is left.
        QCOMPARE(fileHash(backup), backupBytes);
        QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"backup.db", "fidb-before-restore-2026-12-14-174512.db", "fidb.db"}));
    }

    // Whatever stops it before the back-up takes the directory's name leaves
    // the directory as it was and keeps no copy of it.
    void aFailureLeavesTheDirectoryAsItWas_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // empty: stopped on request
        QTest::newRow("the back-up changed since it was checked")
            << "changed" << "没有从备份恢复，钓场库保持原样：备份文件在检查之后有了改动（现在有 4 处钓场、2 个区域），请重新选择它。";
        QTest::newRow("the back-up damaged since") << "damaged" << "没有从备份恢复，钓场库保持原样：";
        QTest::newRow("cancelled") << "cancelled" << "";
    }
    void aFailureLeavesTheDirectoryAsItWas()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Fixture fixture(Fixture::smallDirectory());
        const QString directory = fixture.databasePath();
        const QString backup = Fixture::writeFile(fixture.folder() + "/backup.db",
                                                  fault == "damaged" ? manyRows() : kBackupRows, kBackupKey);
        const BackupRestore::Plan plan{directory, kTestKey, backup, kBackupKey,
                                       BackupRestore::inspect(backup, kBackupKey),
                                       BackupRestore::keptCopyPath(directory, QDateTime::currentDateTime())};
        if (fault == "changed")
            Fixture::writeFile(backup, "INSERT INTO fish (qyid, reservoir) VALUES (1, '后来的湖');", kBackupKey, false);
        if (fault == "damaged")
            QVERIFY(damageFile(backup));
        const QByteArray before = fileHash(directory);
        std::atomic_bool cancel = fault == "cancelled";
        bool stopped = false;
        QString said;
        try {
            BackupRestore::run(plan, &cancel);
        } catch (const StoppedOnRequest &) {
            stopped = true;
        } catch (const DatabaseError &error) {
            said = error.message();
        }
        QCOMPARE(stopped, message.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(said.startsWith(message), qPrintable(said));
        QCOMPARE(fileHash(directory), before);
        QCOMPARE(spotNames(directory, kTestKey), kDirectorySpots);
        QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"backup.db", "fidb.db"}));
    }
};

TENKARO_CORE_TEST_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
