#include "gui/main/directorykeychange.h"

#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/jobs/jobregistry.h"
#include "core/keyring/passphrasekeyring.h"
#include "core/passphrase/directoryrekey.h"
#include "core/settings/settings.h"
#include "gui/commandguard.h"
#include "gui/dialogs/passphrasechangedialog.h"
#include "gui/messagebox.h"

#include <QAction>
#include <QLineEdit>

struct DirectoryKeyChange::Outcome {
    // The spots counted in the re-keyed file, after success.
    std::optional<int> spots;
    // The current passphrase typed did not open the file: nothing was done.
    bool currentKeyWrong = false;
    // What the user is told after a failure: it names the back-up. With
    // neither this nor the spots, it was cancelled before the engine's
    // re-key: nothing changed.
    QString explanation;
};

// What the user typed, handed back to the dialog when it asks again.
struct DirectoryKeyChange::Typed {
    QString current;
    QString fresh;
    QString repeated;
    bool remember = false;
};

DirectoryKeyChange::DirectoryKeyChange(QAction *changeKey, QWidget *window, DirectorySession *session,
                                       QObject *parent)
    : QObject(parent), m_window(window), m_session(session), m_keyring(new PassphraseKeyring(this))
{
    connect(changeKey, &QAction::triggered, this, [this] { ask({}); });
}

bool DirectoryKeyChange::letGo()
{
    // The engine's re-key would wait for another job's connection and fail.
    if (m_session->suspendAlone())
        return true;
    MessageBox::information(m_window, QStringLiteral("导出或备份还在进行。请等它完成或取消后再修改密钥。"));
    return false;
}

void DirectoryKeyChange::ask(const std::optional<Typed> &wrongBefore)
{
    CommandGuard::run([&] {
        if (!m_session->connection() || m_running)
            return;
        // Refused before the user types anything when other work is going
        // on; the lists being read come back at once.
        if (!JobRegistry::instance().mayStart(Job::FileUse::HoldsAlone)) {
            if (!letGo())
                return;
            m_session->resume();
        }
        const QString keyInUse = m_session->connection()->settings().key;
        const bool onBuiltInKey = keyInUse == Settings::defaultDatabaseKey();
        PassphraseChangeDialog dialog(!onBuiltInKey, PassphraseKeyring::available(), m_window);
        dialog.setRemember(m_remembered);
        if (wrongBefore) {
            // Asked again after a wrong current passphrase, as it was typed.
            dialog.setTyped(wrongBefore->current, wrongBefore->fresh, wrongBefore->repeated);
            dialog.setRemember(wrongBefore->remember);
            dialog.sayCurrentWrong();
        }
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The directory's file says whether the current passphrase is right.
        const Typed typed{dialog.currentPassphrase(), dialog.newPassphrase(), dialog.repeatEdit->text(),
                          dialog.remember()};
        const QString currentKey = onBuiltInKey ? keyInUse : typed.current;
        if (letGo())
            start(currentKey, typed);
    });
}

void DirectoryKeyChange::start(const QString &currentKey, const Typed &typed)
{
    m_running = true;
    auto *job = new Job(QStringLiteral("正在修改密钥……"), Job::FileUse::HoldsAlone, this);
    // Whatever it ends with comes back, so that the window opens the file again.
    connect(job, &Job::failed, [this, typed](const QString &message) { finish({{}, false, message}, typed); });
    connect(job, &Job::cancelled, [this, typed] { finish({}, typed); });
    job->run(
        [path = m_session->connection()->settings().databasePath, currentKey, newKey = typed.fresh,
         beforeRekey = m_beforeRekey, afterRekey = m_afterRekey](const Job::Control &control) {
            DirectoryRekey rekey(path, currentKey, newKey);
            rekey.setBeforeRekeyForTesting(beforeRekey);
            rekey.setAfterRekeyForTesting(afterRekey);
            Outcome outcome;
            try {
                // 取消 stops it up to the engine's re-key, which then runs to its end.
                outcome.spots = rekey.run(control.cancelFlag());
            } catch (const DirectoryRekey::Failed &failed) {
                // Any other failure comes back as the job's, with its explanation.
                if (failed.outcome() != DirectoryRekey::Failed::Outcome::CurrentKeyWrong)
                    throw;
                outcome.currentKeyWrong = true;
            }
            return outcome;
        },
        [this, typed](const Outcome &outcome) { finish(outcome, typed); });
}

void DirectoryKeyChange::finish(const Outcome &outcome, const Typed &typed)
{
    m_running = false;
    if (outcome.spots)
        m_session->connection()->setKey(typed.fresh);
    m_session->resume();
    if (outcome.currentKeyWrong) {
        // Nothing was done: the question comes back with what was typed.
        ask(typed);
        return;
    }
    if (!outcome.explanation.isEmpty()) {
        MessageBox::critical(m_window, outcome.explanation);
        return;
    }
    if (!outcome.spots) {
        emit statusChanged(QStringLiteral("已取消修改密钥，钓场库没有改动，仍使用原来的密钥。"));
        return;
    }
    // The line may still say that the directory is on the built-in key.
    emit statusChanged(QStringLiteral("密钥已修改，钓场库已用新密钥打开（%1 处钓场）。").arg(*outcome.spots));
    keepInKeyring(typed.fresh, typed.remember);
    MessageBox::information(m_window,
                            QStringLiteral("密钥已修改：钓场库已用新密钥重新打开，检查无误（%1 处钓场）。\n"
                                           "以后打开钓场库要用新密钥，请记住它。")
                                .arg(*outcome.spots));
}

void DirectoryKeyChange::keepInKeyring(const QString &newKey, bool remember)
{
    const QString path = m_session->connection()->settings().databasePath;
    using Status = PassphraseKeyring::Status;
    // The keyring is this object's child: no answer of it comes after this
    // object is gone.
    if (remember) {
        m_keyring->write(path, newKey, [this](const PassphraseKeyring::Result &result) {
            m_remembered = result.status == Status::Done;
            if (m_remembered)
                emit statusChanged(QStringLiteral("新密钥已存入此电脑的密钥环。"));
            else
                MessageBox::information(m_window, QStringLiteral("新密钥没能存入密钥环（%1），下次启动时会询问密钥。")
                                                      .arg(result.error));
        });
    } else if (m_remembered) {
        // The passphrase kept so far opens the file no more.
        m_keyring->forget(path, [this](const PassphraseKeyring::Result &result) {
            if (result.status == Status::Done || result.status == Status::NotFound) {
                m_remembered = false;
                emit statusChanged(QStringLiteral("已从密钥环中删除原来的密钥。"));
            } else {
                MessageBox::information(m_window, QStringLiteral("密钥环中原来的密钥没能删除（%1）。").arg(result.error));
            }
        });
    }
}
