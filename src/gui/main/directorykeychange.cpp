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

#include <QLineEdit>
#include <QPointer>


struct DirectoryKeyChange::Outcome {
    // The spots counted in the re-keyed file, after success.
    std::optional<int> spots;
    // The current passphrase typed did not open the file: nothing was done.
    bool currentKeyWrong = false;
    // What the user is told after a failure: it names the back-up.
    QString explanation;
    // Cancelled before the engine's re-key: nothing changed.
    bool cancelled = false;
};

// What the user typed, handed back to the dialog when it asks again.
struct DirectoryKeyChange::Typed {
    QString current;
    QString fresh;
    QString repeated;
    bool remember = false;
};

DirectoryKeyChange::DirectoryKeyChange(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_keyring(new PassphraseKeyring(this))
{
}

DirectoryKeyChange::~DirectoryKeyChange() = default;

bool DirectoryKeyChange::letGo()
{
    m_parts.session->suspend();
    // A job left on the file now has a connection of its own to it; the
    // engine's re-key would wait for it and fail.
    if (JobRegistry::instance().mayStart(Job::FileUse::HoldsAlone))
        return true;
    m_parts.session->resume();
    MessageBox::information(m_parts.window, QStringLiteral("导出或备份还在进行。请等它完成或取消后再修改密钥。"));
    return false;
}

void DirectoryKeyChange::changeKey()
{
    ask({});
}

void DirectoryKeyChange::ask(const std::optional<Typed> &wrongBefore)
{
    CommandGuard::run([&] {
        if (!m_parts.session->connection() || m_running)
            return;
        // Refused before the user types anything when other work is going
        // on; the lists being read come back at once.
        if (!JobRegistry::instance().mayStart(Job::FileUse::HoldsAlone)) {
            if (!letGo())
                return;
            m_parts.session->resume();
        }
        const QString keyInUse = m_parts.session->connection()->settings().key;
        const bool onBuiltInKey = keyInUse == Settings::defaultDatabaseKey();
        PassphraseChangeDialog dialog(!onBuiltInKey, PassphraseKeyring::available(), m_parts.window);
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
    const QString newKey = typed.fresh;
    m_running = true;
    const QString path = m_parts.session->connection()->settings().databasePath;
    const auto beforeRekey = m_beforeRekey;
    const auto afterRekey = m_afterRekey;
    auto *job = new Job(QStringLiteral("正在修改密钥……"), Job::FileUse::HoldsAlone, this);
    // Whatever it ends with comes back, so that the window opens the file again.
    connect(job, &Job::failed, [this, typed](const QString &message) { finish({{}, false, message}, typed); });
    connect(job, &Job::cancelled, [this, typed] { finish({{}, false, {}, true}, typed); });
    job->run(
        [path, currentKey, newKey, beforeRekey, afterRekey](const Job::Control &control) {
            DirectoryRekey rekey(path, currentKey, newKey);
            rekey.setBeforeRekeyForTesting(beforeRekey);
            rekey.setAfterRekeyForTesting(afterRekey);
            Outcome outcome;
            try {
                // 取消 stops it up to the engine's re-key, which then runs to its end.
                outcome.spots = rekey.run(control.cancelFlag());
            } catch (const DirectoryRekey::Failed &failed) {
                outcome.currentKeyWrong = failed.outcome() == DirectoryRekey::Failed::Outcome::CurrentKeyWrong;
                outcome.explanation = failed.message();
            }
            return outcome;
        },
        [this, typed](const Outcome &outcome) { finish(outcome, typed); });
}

void DirectoryKeyChange::finish(const Outcome &outcome, const Typed &typed)
{
    m_running = false;
    if (outcome.spots)
        m_parts.session->connection()->setKey(typed.fresh);
    m_parts.session->resume();
    if (outcome.currentKeyWrong) {
        // Nothing was done: the question comes back with what was typed.
        ask(typed);
        return;
    }
    if (outcome.cancelled) {
        m_parts.setStatus(QStringLiteral("已取消修改密钥，钓场库没有改动，仍使用原来的密钥。"));
        return;
    }
    if (!outcome.spots) {
        MessageBox::critical(m_parts.window, outcome.explanation);
        return;
    }
    // The line may still say that the directory is on the built-in key.
    m_parts.setStatus(QStringLiteral("密钥已修改，钓场库已用新密钥打开（%1 处钓场）。").arg(*outcome.spots));
    keepInKeyring(typed.fresh, typed.remember);
    MessageBox::information(m_parts.window,
                            QStringLiteral("密钥已修改：钓场库已用新密钥重新打开，检查无误（%1 处钓场）。\n"
                                           "以后打开钓场库要用新密钥，请记住它。")
                                .arg(*outcome.spots));
}

void DirectoryKeyChange::keepInKeyring(const QString &newKey, bool remember)
{
    const QString path = m_parts.session->connection()->settings().databasePath;
    using Status = PassphraseKeyring::Status;
    QPointer<DirectoryKeyChange> self(this);
    if (remember) {
        m_keyring->write(path, newKey, [self](const PassphraseKeyring::Result &result) {
            if (!self)
                return;
            self->m_remembered = result.status == Status::Done;
            if (self->m_remembered)
                self->m_parts.setStatus(QStringLiteral("新密钥已存入此电脑的密钥环。"));
            else
                MessageBox::information(self->m_parts.window,
                                        QStringLiteral("新密钥没能存入密钥环（%1），下次启动时会询问密钥。")
                                            .arg(result.error));
        });
    } else if (m_remembered) {
        // The passphrase kept so far opens the file no more.
        m_keyring->forget(path, [self](const PassphraseKeyring::Result &result) {
            if (!self)
                return;
            if (result.status == Status::Done || result.status == Status::NotFound) {
                self->m_remembered = false;
                self->m_parts.setStatus(QStringLiteral("已从密钥环中删除原来的密钥。"));
            } else {
                MessageBox::information(self->m_parts.window,
                                        QStringLiteral("密钥环中原来的密钥没能删除（%1）。").arg(result.error));
            }
        });
    }
}
