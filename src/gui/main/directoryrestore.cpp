/*
 * Replaces the open directory's file with a back-up in two background jobs with a question between
 * them. restoreFrom() finds a key for the back-up and has the first job read its contents while
 * the window goes on using the directory; ask() shows the counts; start() takes the file from the
 * session and runs the second job, which does the replacing. A BackupRestore::Plan passes through
 * all the steps by value and is completed on the way. `m_running` is set during each job but not
 * during the question, so start() has to check again what may have changed by then.
 */
#include "gui/main/directoryrestore.h"

#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/jobs/job.h"
#include "core/passphrase/keyprobe.h"
#include "core/passphrase/unlockattempts.h"
#include "core/settings/settings.h"
#include "core/transfer/transfertarget.h"
#include "gui/commandguard.h"
#include "gui/dialogs/passphraseprompt.h"
#include "gui/main/directorykeychange.h"
#include "gui/main/targetchooser.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// Said after every refusal of a back-up, which changes nothing.
const QString kUnchanged = QStringLiteral("\n不能用这个文件恢复，钓场库没有改动。");

QString shown(const QString &path)
{
    return ShownText::bounded(QDir::toNativeSeparators(path));
}

// What the back-up holds, and the directory now when it could be counted.
struct Checked {
    BackupRestore::Contents backup;
    std::optional<BackupRestore::Contents> now;
};

} // namespace

DirectoryRestore::DirectoryRestore(QWidget *window, DirectorySession *session, DirectoryKeyChange *keyChange,
                                   QObject *parent)
    : QObject(parent), m_window(window), m_session(session), m_keyChange(keyChange)
{
    m_restore = new QAction(QStringLiteral("从备份恢复…"), this);
    m_restore->setObjectName(QStringLiteral("restoreAction"));
    connect(m_restore, &QAction::triggered, this, &DirectoryRestore::chooseAndRestore);
}

void DirectoryRestore::chooseAndRestore()
{
    CommandGuard::run([this] {
        const QString backup = TargetChooser::askSource(m_window, QStringLiteral("从备份恢复"), TargetChooser::kDirectoryFiles);
        if (!backup.isEmpty())
            restoreFrom(backup);
    });
}

// Returns a key that opens the back-up, or an empty string when there is none to go on with. The
// user has then cancelled or has already been told why, so the caller just stops.
QString DirectoryRestore::findKey(const QString &backupPath)
{
    // A back-up made by the program has the directory's key of its day:
    // most often today's, else the key setting or the built-in key.
    QStringList keys{m_session->connection()->settings().key, Settings::databaseKey(), Settings::defaultDatabaseKey()};
    // For a directory on the built-in key with no other key set, all three are the same and the
    // file is probed once instead of three times.
    keys.removeDuplicates();
    for (const QString &key : keys) {
        const KeyProbe::Result probe = KeyProbe::check(backupPath, key);
        if (probe.verdict == KeyProbe::Verdict::Opens)
            return key;
        // Only a wrong key is worth another try. Any other verdict is about the file itself, so
        // the remaining keys and the user's question are skipped.
        if (probe.verdict != KeyProbe::Verdict::WrongKey) {
            MessageBox::critical(m_window, probe.message + kUnchanged);
            return {};
        }
    }
    PassphrasePrompt prompt(backupPath, false, m_window);
    const UnlockAttempts::Result unlocked = UnlockAttempts::run(
        [&](const UnlockAttempts::Question &question) { return prompt.ask(question); },
        [&](const QString &passphrase) { return KeyProbe::check(backupPath, passphrase); });
    // Cancelling is the one outcome besides success that shows nothing here, since the user knows
    // of it.
    switch (unlocked.outcome) {
    case UnlockAttempts::Outcome::Unlocked:
        return unlocked.passphrase;
    case UnlockAttempts::Outcome::Cancelled:
        break;
    case UnlockAttempts::Outcome::TooManyTries:
        MessageBox::critical(m_window, QStringLiteral("三次输入的密钥都打不开备份文件：\n%1\n钓场库没有改动。")
                                           .arg(shown(backupPath)));
        break;
    case UnlockAttempts::Outcome::Busy:
    case UnlockAttempts::Outcome::Unusable:
        MessageBox::critical(m_window, unlocked.message + kUnchanged);
        break;
    }
    return {};
}

void DirectoryRestore::restoreFrom(const QString &backupPath)
{
    CommandGuard::run([&] {
        const Connection *connection = m_session->connection();
        if (!connection || m_running)
            return;
        const QString directoryPath = connection->settings().databasePath;
        if (TransferTarget::isSameFile(backupPath, directoryPath)) {
            MessageBox::information(
                m_window, QStringLiteral("“%1”就是正在使用的钓场库，不能用它来恢复。").arg(shown(backupPath)));
            return;
        }
        const QString key = findKey(backupPath);
        if (key.isEmpty())
            return;
        // The last two fields are filled in later: `expected` from the check's result,
        // `keptCopyPath` when the restore starts. The directory's path and key are copied now, so
        // the job does not touch the session's connection from its own thread.
        const BackupRestore::Plan plan{directoryPath, connection->settings().key, backupPath, key, {}, {}};
        m_running = true;
        auto *job = new Job(QStringLiteral("正在检查备份……"), Job::FileUse::Reads, this);
        connect(job, &Job::failed, this, [this](const QString &message) {
            m_running = false;
            MessageBox::critical(m_window, message + kUnchanged);
        });
        connect(job, &Job::cancelled, this, &DirectoryRestore::sayCancelled);
        job->run(
            [plan](const Job::Control &control) {
                // Outside the `try`, because without the back-up's contents there is nothing to
                // ask about: an error here ends the job as failed. An error in counting the
                // directory only leaves `now` empty.
                Checked checked{BackupRestore::inspect(plan.backupPath, plan.backupKey, control.cancelFlag()), {}};
                try {
                    checked.now = BackupRestore::count(plan.directoryPath, plan.directoryKey);
                } catch (const DatabaseError &) {
                    // The question does without the directory's counts.
                }
                return checked;
            },
            [this, plan](const Checked &checked) {
                BackupRestore::Plan agreed = plan;
                // What the check found travels with the plan: the question shows it, and after the
                // restore it goes out with restored() and into the closing message.
                agreed.expected = checked.backup;
                // Over unless the user agrees and the restore starts.
                m_running = false;
                CommandGuard::run([&] { ask(agreed, checked.now); });
            });
    });
}

void DirectoryRestore::ask(const BackupRestore::Plan &plan, const std::optional<BackupRestore::Contents> &now)
{
    const BackupRestore::Contents &backup = plan.expected;
    const QString added = backup.newestAdded.isEmpty()
                              ? QStringLiteral("没有记录加入时间")
                              : QStringLiteral("最近加入的钓场在 %1 加入").arg(backup.newestAdded);
    const QString directoryNow =
        now ? QStringLiteral("现在的钓场库（%1 处钓场、%2 个区域）").arg(now->spots).arg(now->regions)
            : QStringLiteral("现在的钓场库");
    // The time is not known before the user agrees, so the name is shown as a pattern: for
    // "a.b.db" it reads "a.b-before-restore-日期-时间.db", as completeBaseName() cuts only the last
    // suffix.
    const QString kept = QFileInfo(plan.directoryPath).completeBaseName() + QStringLiteral("-before-restore-日期-时间.db");
    const QString question =
        QStringLiteral("备份文件“%1”检查无误。\n文件时间：%2\n其中有 %3 处钓场、%4 个区域，%5。\n\n"
                       "恢复后，%6将被这份备份取代；在此之前，它会先另存为同一文件夹中的“%7”。\n\n确定从这份备份恢复吗？")
            .arg(shown(plan.backupPath), backup.fileTime.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
            .arg(backup.spots)
            .arg(backup.regions)
            .arg(added, directoryNow, kept);
    if (MessageBox::confirm(m_window, question) == MessageBox::Ok)
        start(plan);
}

// Runs once the user has agreed. The returns before the job leave the session holding its file;
// from suspendAlone() on, each way the job can end must call resume(), or the window would stay
// without its directory.
void DirectoryRestore::start(const BackupRestore::Plan &agreed)
{
    // Another directory may have been opened while the back-up was checked.
    const Connection *connection = m_session->connection();
    if (!connection || connection->settings().databasePath != agreed.directoryPath) {
        emit statusChanged(QStringLiteral("打开的钓场库已经换了，没有从备份恢复。"));
        return;
    }
    // Asked only now because the check merely read the back-up and the directory, while replacing
    // the file needs every other user of it gone.
    if (!m_session->suspendAlone()) {
        MessageBox::information(m_window, QStringLiteral("导出或备份还在进行。请等它完成或取消后再从备份恢复。"));
        return;
    }
    BackupRestore::Plan plan = agreed;
    // Made at the start of the restore, so that the name carries that moment and not the one when
    // the check began.
    plan.keptCopyPath = BackupRestore::keptCopyPath(plan.directoryPath, QDateTime::currentDateTime());
    m_running = true;
    auto *job = new Job(QStringLiteral("正在从备份恢复……"), Job::FileUse::HoldsAlone, this);
    // Whatever it ends with, the window holds the file again.
    connect(job, &Job::failed, this, [this](const QString &message) {
        m_running = false;
        // Resumed before the message, so that the directory is back in the window while the user
        // reads it.
        m_session->resume();
        MessageBox::critical(m_window, message);
    });
    connect(job, &Job::cancelled, this, [this] {
        m_session->resume();
        sayCancelled();
    });
    job->run(
        [plan](const Job::Control &control) {
            // An error thrown here reaches the failed handler above. The `true` carries nothing,
            // as the result handler runs only after success.
            BackupRestore::run(plan, control.cancelFlag());
            return true;
        },
        [this, plan](bool) {
            m_running = false;
            // From now on the file opens with the back-up's key, which the
            // keyring does not keep.
            if (Connection *connection = m_session->connection(); connection->settings().key != plan.backupKey) {
                // The key has to be set before resume(), which opens the file with whatever key
                // the connection has. If the back-up has the same key as the directory, both the
                // key and the remembered flag stay as they are.
                connection->setKey(plan.backupKey);
                m_keyChange->setRemembered(false);
            }
            m_session->resume();
            // Sent after resume(), so that whoever listens finds the session holding the restored
            // file.
            emit restored(plan.expected);
            MessageBox::information(m_window, QStringLiteral("钓场库已从备份恢复（%1 处钓场、%2 个区域）。\n恢复前的钓场库另存在：%3")
                                                  .arg(plan.expected.spots)
                                                  .arg(plan.expected.regions)
                                                  .arg(shown(plan.keptCopyPath)));
        });
}

// Shared by both jobs. The check never suspended the session, so resuming is left to the restore's
// own handler, which does it before calling this.
void DirectoryRestore::sayCancelled()
{
    m_running = false;
    emit statusChanged(QStringLiteral("已取消从备份恢复，钓场库没有改动。"));
}
