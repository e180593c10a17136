/*
 * Checks the change of a database's key with DirectoryRekey, the test of a key with KeyProbe and
 * the dialogue of UnlockAttempts, all on real files in a Fixture's folder. A re-key makes a
 * back-up, changes the key, checks the result and returns the number of spots, or throws Failed
 * with an outcome that says what state the file is in. Two hooks, one before and one after the
 * change of key, let a test bring in a fault at an exact moment. After that a test asks which key
 * opens the file, how many spots it holds and what became of the back-up.
 */
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/passphrase/directoryrekey.h"
#include "core/passphrase/keyprobe.h"
#include "core/passphrase/unlockattempts.h"
#include "core/transfer/directorybackup.h"
#include "support/fixture.h"
#include "support/coretest.h"
#include "support/filesizelimit.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Holds Chinese characters, spaces and both kinds of quotation marks. A key that was cut short or
// badly quoted on its way to the database engine would not open the file afterwards.
const QString kNewKey = QStringLiteral("新的密钥 with spaces ' and \"quotes\"");
// Must equal the number of spots in Fixture::smallDirectory(), which most tests here start from.
constexpr int kSpots = 5;

using Outcome = DirectoryRekey::Failed::Outcome;
using Verdict = KeyProbe::Verdict;

// For checks that need only the verdict and not the message that comes with it.
Verdict verdict(const QString &path, const QString &key)
{
    return KeyProbe::check(path, key).verdict;
}

// Runs the re-key and returns how it failed, or nothing when it succeeded.
std::optional<DirectoryRekey::Failed> failureOf(DirectoryRekey &rekey)
{
    // Only DirectoryRekey::Failed is caught. Any other exception passes through and fails the
    // test, so a fault must reach the caller wrapped in that type.
    try {
        rekey.run();
    } catch (const DirectoryRekey::Failed &failed) {
        return failed;
    }
    return std::nullopt;
}

// The answers a user gives, one per question; an empty optional cancels.
struct ScriptedUser {
    // Answers are used up from the front, and the questions are recorded in the order they came.
    // The object has to be passed by reference, or the record would end up in a copy.
    QList<std::optional<QString>> answers;
    QList<UnlockAttempts::Question> asked;

    std::optional<UnlockAttempts::Answer> operator()(const UnlockAttempts::Question &question)
    {
        asked.append(question);
        // Running out of answers counts as a cancel, so one question too many ends the dialogue
        // and shows up in the number of questions.
        if (answers.isEmpty())
            return std::nullopt;
        const std::optional<QString> next = answers.takeFirst();
        if (!next)
            return std::nullopt;
        // True goes with wrong answers as well as right ones, yet the test expects result.remember
        // to be true only after unlocking.
        return UnlockAttempts::Answer{*next, true};
    }
};

} // namespace

class TestRekey : public QObject {
    Q_OBJECT
private slots:
    void keyProbe_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        // Verdicts travel through the table as int, which Qt Test can store and print without
        // registering the enum.
        QTest::addColumn<int>("verdict");
        QTest::newRow("the file's key") << "fixture" << kTestKey << int(Verdict::Opens);
        QTest::newRow("another key") << "fixture" << "plov74" << int(Verdict::WrongKey);
        QTest::newRow("an empty key") << "fixture" << "" << int(Verdict::WrongKey);
        QTest::newRow("no such file") << "missing" << kTestKey << int(Verdict::Unusable);
        QTest::newRow("a database without encryption") << "plain" << kTestKey << int(Verdict::Unusable);
        // An encrypted file has no readable header, so random bytes look the same as a real
        // database opened with the wrong key. The probe cannot tell them apart and reports
        // WrongKey. An unencrypted database is recognisable by its header and is Unusable.
        QTest::newRow("bytes that are no database") << "noise" << kTestKey << int(Verdict::WrongKey);
    }
    void keyProbe()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(int, verdict);
        const Fixture fixture(Fixture::smallDirectory());
        QString path = fixture.databasePath();
        if (file == "missing") {
            path = fixture.folder() + "/absent.db";
        } else if (file != "fixture") {
            path = fixture.folder() + "/other.db";
            // The file object ends with this block, which closes it and writes its data out before
            // the probe reads the file.
            QFile other(path);
            QVERIFY(other.open(QIODevice::WriteOnly));
            // The length 16 is given because the header ends in a zero byte, at which a plain
            // conversion from the literal would stop. With 4080 zeros after it the file is 4096
            // bytes long.
            other.write(file == "plain" ? QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')
                                        : QByteArray(8192, '\x33'));
        }
        const KeyProbe::Result result = KeyProbe::check(path, key);
        QCOMPARE(int(result.verdict), verdict);
        // A message comes with Unusable and with no other verdict.
        QCOMPARE(result.message.isEmpty(), result.verdict != Verdict::Unusable);
    }

    void changedKeyOpensTheFileAndTheOldOneNoLonger()
    {
        const Fixture fixture(Fixture::smallDirectory());
        const QString path = fixture.databasePath();
        // Sets mode 0644. The check for 0600 further down then shows that the re-key itself takes
        // the file away from other users.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
        DirectoryRekey rekey(path, kTestKey, kNewKey);
        // The path of the back-up is fixed when the object is made, before run(), and lies in the
        // database's own folder unless another is set.
        QVERIFY(rekey.backupPath().startsWith(fixture.folder() + "/fidb-before-rekey-"));
        QCOMPARE(rekey.run(), kSpots);

        QCOMPARE(verdict(path, kNewKey), Verdict::Opens);
        QCOMPARE(verdict(path, kTestKey), Verdict::WrongKey);
        QCOMPARE(DirectoryBackup::checkedSpotCount(path, kNewKey), kSpots);
        QCOMPARE(fileMode(path), 0600);
        // The back-up opens with the old key: gone once the change is done.
        QVERIFY(!QFileInfo::exists(rekey.backupPath()));
        // The database is the only file left: neither the back-up nor a journal or temporary file
        // remains.
        QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files), QStringList{"fidb.db"});

        // And back again, through the same steps.
        DirectoryRekey back(path, kNewKey, kTestKey);
        // The second change starts from a key with quotes in it, so such a key has to work as the
        // current one and not just as the new one.
        QCOMPARE(back.run(), kSpots);
        QCOMPARE(verdict(path, kTestKey), Verdict::Opens);
        QCOMPARE(verdict(path, kNewKey), Verdict::WrongKey);
    }

    void keptBackupOpensWithTheOldKeyAndOnlyForItsOwner()
    {
        const Fixture fixture(Fixture::smallDirectory());
        DirectoryRekey rekey(fixture.databasePath(), kTestKey, kNewKey);
        rekey.setBackupPath(fixture.folder() + "/kept.db");
        rekey.setKeepBackup(true);
        QCOMPARE(rekey.run(), kSpots);
        // The back-up is taken before the key changes, so it keeps the old key even though the
        // database now has the new one.
        QCOMPARE(DirectoryBackup::checkedSpotCount(fixture.folder() + "/kept.db", kTestKey), kSpots);
        QCOMPARE(fileMode(fixture.folder() + "/kept.db"), 0600);
    }

    void nothingHappensBeforeTheFileIsTouched_data()
    {
        QTest::addColumn<QString>("currentKey");
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<QString>("backupFolder");
        QTest::addColumn<int>("outcome");
        // A wrong current key has an outcome of its own. The other three are refused as
        // NotStarted, with a current key that is right.
        QTest::newRow("wrong current key") << "plov74" << kNewKey << "" << int(Outcome::CurrentKeyWrong);
        QTest::newRow("empty new key") << kTestKey << "" << "" << int(Outcome::NotStarted);
        QTest::newRow("the key in use") << kTestKey << kTestKey << "" << int(Outcome::NotStarted);
        QTest::newRow("back-up folder missing") << kTestKey << kNewKey << "/absent" << int(Outcome::NotStarted);
    }
    void nothingHappensBeforeTheFileIsTouched()
    {
        QFETCH(QString, currentKey);
        QFETCH(QString, newKey);
        QFETCH(QString, backupFolder);
        QFETCH(int, outcome);
        const Fixture fixture(Fixture::smallDirectory());
        const QString path = fixture.databasePath();
        DirectoryRekey rekey(path, currentKey, newKey);
        // An empty folder in the table leaves the default path for the back-up. Otherwise the path
        // leads into a folder that does not exist, so the copy cannot be created.
        if (!backupFolder.isEmpty())
            rekey.setBackupPath(fixture.folder() + backupFolder + "/copy.db");
        const std::optional<DirectoryRekey::Failed> failed = failureOf(rekey);
        QVERIFY(failed);
        QCOMPARE(int(failed->outcome()), outcome);
        // No back-up was made, so the failure may not name one, neither as a path nor in its
        // message.
        QVERIFY(failed->backupPath().isEmpty());
        QVERIFY(!failed->message().contains("备份在"));
        // Uses the fixture's key and not the one from the table, so the file is shown to be
        // untouched in the row with the wrong key too.
        QCOMPARE(DirectoryBackup::checkedSpotCount(path, kTestKey), kSpots);
        QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files), QStringList{"fidb.db"});
    }

    void failureAfterTheRekeyLeavesTheOldKeyAndTheBackup_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("spots");
        QTest::newRow("the check fails: re-keyed back") << "throw" << int(Outcome::KeyRestored) << kSpots;
        QTest::newRow("the file is damaged: the back-up is put back")
            << "damage" << int(Outcome::RestoredFromBackup) << kSpots;
        // The count differs, but the file opens intact: what was written to
        // it stays, and the back-up is not put in its place.
        QTest::newRow("a spot is added meanwhile: re-keyed back, the spot kept")
            << "add spot" << int(Outcome::KeyRestored) << kSpots + 1;
    }
    void failureAfterTheRekeyLeavesTheOldKeyAndTheBackup()
    {
        QFETCH(QString, fault);
        QFETCH(int, outcome);
        QFETCH(int, spots);
        const Fixture fixture(Fixture::smallDirectory());
        const QString path = fixture.databasePath();
        DirectoryRekey rekey(path, kTestKey, kNewKey);
        // This hook runs when the file already has the new key but has not been checked. What it
        // throws is treated as a failure of that check.
        rekey.setAfterRekeyForTesting([&] {
            if (fault == "throw")
                throw DatabaseError("injected failure");
            // A fault that cannot be set up aborts the run, because the test would otherwise judge
            // a case that never happened.
            if (fault == "damage" && !damageFile(path))
                qFatal("cannot damage the file");
            if (fault == "add spot") {
                // Opened with the new key, the one in force at this moment. The connection closes
                // at the end of the block, before the check goes on.
                Connection connection(directoryConnectionSettings(path, kNewKey));
                connection.executeScript("INSERT INTO fish (qyid, reservoir) VALUES (3, '新湖')");
            }
        });
        const std::optional<DirectoryRekey::Failed> failed = failureOf(rekey);
        QVERIFY(failed);
        QCOMPARE(int(failed->outcome()), outcome);
        if (fault == "throw")
            QCOMPARE(failed->reason(), QStringLiteral("injected failure"));

        QCOMPARE(verdict(path, kTestKey), Verdict::Opens);
        QCOMPARE(verdict(path, kNewKey), Verdict::WrongKey);
        // With the added spot the file holds 5 + 1 = 6. The back-up below still has 5, so the file
        // cannot be the back-up put back.
        QCOMPARE(DirectoryBackup::checkedSpotCount(path, kTestKey), spots);
        QCOMPARE(failed->backupPath(), rekey.backupPath());
        QCOMPARE(DirectoryBackup::checkedSpotCount(failed->backupPath(), kTestKey), kSpots);
        QVERIFY(failed->message().contains("修改前的备份在：" + QDir::toNativeSeparators(rekey.backupPath())));
        // SQLite would apply a journal left beside the file at the next opening and could undo
        // part of what was just restored.
        QVERIFY(!QFileInfo::exists(path + "-journal"));
    }

    // Another program saving between the back-up and the re-key: it waits
    // for the file, and nothing it committed is lost.
    void aWriterAtTheCriticalMomentIsHeldOff()
    {
        const Fixture fixture(Fixture::smallDirectory());
        const QString path = fixture.databasePath();
        DirectoryRekey rekey(path, kTestKey, kNewKey);
        std::optional<QString> writerFailure;
        // Tells a hook that was never called from a writer that was not held off.
        bool hookRan = false;
        rekey.setBeforeRekeyForTesting([&] {
            hookRan = true;
            QVERIFY(QFileInfo::exists(rekey.backupPath()));
            // The writer's error is caught here. If it left the hook, it would look like a failure
            // of the re-key.
            try {
                Connection other(directoryConnectionSettings(path, kTestKey));
                other.executeScript("INSERT INTO fish (qyid, reservoir) VALUES (3, '别的程序写的')");
            } catch (const DatabaseError &error) {
                writerFailure = error.message();
            }
        });
        const std::optional<DirectoryRekey::Failed> failed = failureOf(rekey);
        QVERIFY(hookRan);
        QVERIFY2(!failed, failed ? qPrintable(failed->message()) : "");
        QVERIFY(writerFailure);
        QVERIFY(writerFailure->contains("其他程序使用"));
        // Five and not six: the insert was refused with an error, so the writer knows that its
        // spot was not saved.
        QCOMPARE(DirectoryBackup::checkedSpotCount(path, kNewKey), kSpots);
    }

    // The engine's re-key changes nothing and keeps its reason to itself:
    // the message tells the likely one.
    void rekeyThatCannotCommitLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("notReason");
        QTest::newRow("another program reading") << "reader" << "可能有其他程序正在读取" << "磁盘已满";
        QTest::newRow("a full disk") << "full disk" << "磁盘已满" << "其他程序";
    }
    void rekeyThatCannotCommitLeavesTheFileAsItWas()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QFETCH(QString, notReason);
        const Fixture fixture(Fixture::smallDirectory());
        const QString path = fixture.databasePath();
        // Another connection in the middle of reading: the engine's re-key
        // cannot commit, yet reports success.
        Connection reader(directoryConnectionSettings(path, kTestKey));
        // Declared after the connection it reads from, so it is also destroyed before it.
        std::optional<Statement> reading;
        DirectoryRekey rekey(path, kTestKey, kNewKey);
        // No file may grow past half the directory's size from the moment
        // the back-up is made: the re-key's journal cannot be written.
        std::optional<FileSizeLimit> full;
        if (fault == "reader") {
            reader.startTransaction();
            reading.emplace(reader, "select count(*) from fish");
            // The first step of the query takes the read lock that stands in the way of the
            // commit, and the open transaction holds it from then on.
            QVERIFY(reading->next());
        } else {
            // The limit starts only in the hook because the back-up, a full copy of the directory,
            // must still fit. For a file of 40,000 bytes no file could then grow past 20,000.
            rekey.setBeforeRekeyForTesting([&] { full.emplace(rlim_t(QFileInfo(path).size() / 2)); });
        }
        const std::optional<DirectoryRekey::Failed> failed = failureOf(rekey);
        // The limit is lifted first, since it applies to the whole process and so to everything
        // the test does next. The query is ended before its transaction is rolled back.
        full.reset();
        reading.reset();
        reader.rollback();
        QVERIFY(failed);
        QCOMPARE(failed->outcome(), Outcome::Unchanged);
        QVERIFY(failed->message().contains("数据库仍使用原来的密钥"));
        QVERIFY2(failed->message().contains(reason), qPrintable(failed->message()));
        // Each row also names the reason that must not appear, so a message listing both possible
        // causes would fail.
        QVERIFY(!failed->message().contains(notReason));
        QCOMPARE(verdict(path, kTestKey), Verdict::Opens);
        QCOMPARE(DirectoryBackup::checkedSpotCount(path, kTestKey), kSpots);
        QCOMPARE(DirectoryBackup::checkedSpotCount(failed->backupPath(), kTestKey), kSpots);
    }

    // Another program holds the file when the check fails: the file is
    // left alone, never replaced by the back-up.
    void aFileHeldByAnotherProgramIsNotReplacedByTheBackup()
    {
        const Fixture fixture(Fixture::smallDirectory());
        const QString path = fixture.databasePath();
        DirectoryRekey rekey(path, kTestKey, kNewKey);
        // Lives outside the hook, so the lock is still held while the re-key tries to recover.
        std::optional<Connection> other;
        rekey.setAfterRekeyForTesting([&] {
            other.emplace(directoryConnectionSettings(path, kNewKey));
            // An exclusive transaction keeps other connections from reading as well as writing, so
            // the re-key can neither change the key back nor examine the file.
            other->executeScript("BEGIN EXCLUSIVE");
            throw DatabaseError("injected failure");
        });
        const std::optional<DirectoryRekey::Failed> failed = failureOf(rekey);
        // Closing the connection releases the lock. Without that the checks below could not open
        // the file either.
        other.reset();
        QVERIFY(failed);
        QCOMPARE(failed->outcome(), Outcome::Busy);
        QVERIFY(failed->message().contains("其他程序使用"));
        QVERIFY(!failed->message().contains("替换数据库文件"));
        // The file keeps the new key, since it could not be changed back. The back-up still opens
        // with the old one.
        QCOMPARE(verdict(path, kNewKey), Verdict::Opens);
        QCOMPARE(DirectoryBackup::checkedSpotCount(path, kNewKey), kSpots);
        QCOMPARE(DirectoryBackup::checkedSpotCount(failed->backupPath(), kTestKey), kSpots);
    }

    void whenNothingCanBeRestoredTheUserIsSentToTheBackup()
    {
        const Fixture fixture(Fixture::smallDirectory());
        const QString path = fixture.databasePath();
        DirectoryRekey rekey(path, kTestKey, kNewKey);
        // A fixed name lets the hook find the back-up and move it away.
        rekey.setBackupPath(fixture.folder() + "/backup.db");
        rekey.setAfterRekeyForTesting([&] {
            // The file damaged, and the back-up moved where the restore
            // does not look.
            if (!damageFile(path) || !QFile::rename(fixture.folder() + "/backup.db", fixture.folder() + "/moved.db"))
                qFatal("cannot set the fault up");
        });
        const std::optional<DirectoryRekey::Failed> failed = failureOf(rekey);
        QVERIFY(failed);
        QCOMPARE(failed->outcome(), Outcome::Lost);
        // The message names the path where the back-up was made, although the file has been moved
        // from there by now.
        QVERIFY(failed->message().contains(QDir::toNativeSeparators(fixture.folder() + "/backup.db")));
    }

    void unlockAttempts_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<bool>("missingFile");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("questions");
        using Answers = QList<std::optional<QString>>;
        // The number of questions is checked beside the outcome, because a wrong count could still
        // end in the right outcome.
        QTest::newRow("right at once") << Answers{kTestKey} << false << int(UnlockAttempts::Outcome::Unlocked) << 1;
        QTest::newRow("wrong, then right")
            << Answers{"plov74", kTestKey} << false << int(UnlockAttempts::Outcome::Unlocked) << 2;
        QTest::newRow("right at the third try")
            << Answers{"a", "b", kTestKey} << false << int(UnlockAttempts::Outcome::Unlocked) << 3;
        // The right key stands fourth in the list: asking once more would unlock the file and the
        // row would fail.
        QTest::newRow("three wrong: no fourth question")
            << Answers{"a", "b", "c", kTestKey} << false << int(UnlockAttempts::Outcome::TooManyTries) << 3;
        QTest::newRow("cancelled") << Answers{std::nullopt} << false << int(UnlockAttempts::Outcome::Cancelled) << 1;
        QTest::newRow("wrong, then cancelled")
            << Answers{"a", std::nullopt} << false << int(UnlockAttempts::Outcome::Cancelled) << 2;
        // No passphrase can open a file that is not there, so the dialogue ends after the first
        // answer, although the list has another one.
        QTest::newRow("a missing file: no second question")
            << Answers{"a", kTestKey} << true << int(UnlockAttempts::Outcome::Unusable) << 1;
    }
    void unlockAttempts()
    {
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(bool, missingFile);
        QFETCH(int, outcome);
        QFETCH(int, questions);
        const Fixture fixture(Fixture::smallDirectory());
        const QString path = missingFile ? fixture.folder() + "/absent.db" : fixture.databasePath();
        ScriptedUser user{answers, {}};
        // std::ref makes run() ask this very object. With a copy, user.asked would stay empty
        // here.
        const UnlockAttempts::Result result = UnlockAttempts::run(
            std::ref(user), [&](const QString &passphrase) { return KeyProbe::check(path, passphrase); });
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(user.asked.size(), questions);
        for (int i = 0; i < user.asked.size(); ++i) {
            QCOMPARE(user.asked[i].attempt, i + 1);
            // With the limit of three shown by the rows above, the questions count 3, 2, 1 tries
            // left. Only the first one has no wrong answer before it.
            QCOMPARE(user.asked[i].triesLeft, UnlockAttempts::kMaxTries - i);
            QCOMPARE(user.asked[i].previousWasWrong, i > 0);
        }
        // The passphrase is handed back only when it opened the file. After a cancel or too many
        // tries the result holds none of the keys that were entered.
        QCOMPARE(result.passphrase, result.outcome == UnlockAttempts::Outcome::Unlocked ? kTestKey : QString());
        QCOMPARE(result.remember, result.outcome == UnlockAttempts::Outcome::Unlocked);
        QCOMPARE(result.message.isEmpty(), result.outcome != UnlockAttempts::Outcome::Unusable);
    }
};

TENKARO_CORE_TEST_MAIN(TestRekey)
#include "tst_rekey.moc"
