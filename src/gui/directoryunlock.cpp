#include "gui/directoryunlock.h"

#include "core/keyring/passphrasekeyring.h"
#include "core/passphrase/keyprobe.h"
#include "core/passphrase/unlockattempts.h"
#include "gui/dialogs/passphraseprompt.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QCheckBox>
#include <QDir>

namespace DirectoryUnlock {

namespace {

using Verdict = KeyProbe::Verdict;
using Status = PassphraseKeyring::Status;

// Keeps or drops the passphrase in the keyring as the user chose; true when
// the keyring keeps it now. A keyring that fails costs only the convenience:
// the user is told, and asked again at the next start.
bool keepAsChosen(PassphraseKeyring &keyring, const QString &databasePath, const UnlockAttempts::Result &unlocked,
                  bool staleKept, QWidget *window)
{
    if (unlocked.remember) {
        const PassphraseKeyring::Result written = keyring.writeAndWait(databasePath, unlocked.passphrase);
        if (written.status == Status::Done)
            return true;
        MessageBox::information(window, QStringLiteral("密钥没能存入密钥环（%1），下次启动时会再询问。")
                                             .arg(ShownText::bounded(written.error)));
        return false;
    }
    if (staleKept)
        keyring.forgetAndWait(databasePath);
    return false;
}

} // namespace

QString tooManyTriesText(const QString &databasePath, After after)
{
    return QStringLiteral("三次输入的密钥都打不开钓场库：\n%1\n%2")
        .arg(QDir::toNativeSeparators(databasePath),
             after == After::ProgramEnds ? QStringLiteral("程序将退出。") : QStringLiteral("仍使用原来的钓场库。"));
}

Result run(const QString &databasePath, const QString &configuredKey, After after, QWidget *window,
           const std::function<void()> &beforeAsking)
{
    const KeyProbe::Result configured = KeyProbe::check(databasePath, configuredKey);
    if (configured.verdict == Verdict::Busy) {
        if (beforeAsking)
            beforeAsking();
        MessageBox::critical(window, configured.message);
        return {Outcome::Busy, {}, false};
    }
    if (configured.verdict != Verdict::WrongKey)
        return {Outcome::Open, configuredKey, false};

    const bool keyringRuns = PassphraseKeyring::available();
    PassphraseKeyring keyring;
    // The passphrase the keyring keeps for the file, if any.
    const PassphraseKeyring::Result kept =
        keyringRuns ? keyring.readAndWait(databasePath) : PassphraseKeyring::Result{};
    const bool found = kept.status == Status::Done;
    if (found && KeyProbe::check(databasePath, kept.passphrase).verdict == Verdict::Opens)
        return {Outcome::Open, kept.passphrase, true};

    if (beforeAsking)
        beforeAsking();
    PassphrasePrompt prompt(databasePath, keyringRuns, window);
    // The user chose to be remembered before; the kept passphrase is out of date.
    if (prompt.rememberBox && found)
        prompt.rememberBox->setChecked(true);
    const UnlockAttempts::Result unlocked = UnlockAttempts::run(
        [&](const UnlockAttempts::Question &question) { return prompt.ask(question); },
        [&](const QString &passphrase) { return KeyProbe::check(databasePath, passphrase); });
    switch (unlocked.outcome) {
    case UnlockAttempts::Outcome::Unlocked:
        return {Outcome::Open, unlocked.passphrase, keepAsChosen(keyring, databasePath, unlocked, found, window)};
    case UnlockAttempts::Outcome::Cancelled:
        return {Outcome::Cancelled, {}, false};
    case UnlockAttempts::Outcome::TooManyTries:
        MessageBox::critical(window, tooManyTriesText(databasePath, after));
        return {Outcome::TooManyTries, {}, false};
    case UnlockAttempts::Outcome::Busy:
        MessageBox::critical(window, unlocked.message);
        return {Outcome::Busy, {}, false};
    case UnlockAttempts::Outcome::Unusable:
        // The file changed meanwhile; the window says what is wrong with it.
        break;
    }
    return {Outcome::Open, configuredKey, false};
}

} // namespace DirectoryUnlock
