/*
 * Settles which key opens the directory file without showing a window. The configured key is
 * probed first, and the passphrase is asked just when that probe calls the key wrong.
 * UnlockAttempts drives the question through two callbacks, one that asks on the terminal and one
 * that probes the answer against the file, and its outcome becomes the Result.
 */
#include "app/terminalunlock.h"

#include "core/passphrase/keyprobe.h"
#include "core/passphrase/terminalpassphrase.h"
#include "core/passphrase/unlockattempts.h"


namespace TerminalUnlock {

Result run(const QString &databasePath, const QString &configuredKey, CommandLineText::Language language)
{
    using namespace CommandLineText;
    const KeyProbe::Result configured = KeyProbe::check(databasePath, configuredKey);
    // Busy says neither that the key is right nor that it is wrong, so no question is asked and
    // the probe's own message becomes the failure.
    if (configured.verdict == KeyProbe::Verdict::Busy)
        return {false, {}, configured.message};
    if (configured.verdict != KeyProbe::Verdict::WrongKey)
        return {true, configuredKey, {}};

    // Cancelled does not say why the asking stopped, so the callback leaves its last status here
    // for the second switch to choose the message by.
    TerminalPassphrase::Status lastStatus = TerminalPassphrase::Status::Read;
    const UnlockAttempts::Result unlocked = UnlockAttempts::run(
        [&](const UnlockAttempts::Question &question) -> std::optional<UnlockAttempts::Answer> {
            QString prompt = passphrasePrompt(language, databasePath);
            if (question.previousWasWrong)
                prompt = wrongPassphrase(language, question.triesLeft) + QLatin1Char('\n') + prompt;
            const TerminalPassphrase::Result asked = TerminalPassphrase::ask(prompt);
            lastStatus = asked.status;
            if (asked.status != TerminalPassphrase::Status::Read)
                return std::nullopt;
            return UnlockAttempts::Answer{asked.passphrase, false};
        },
        [&](const QString &passphrase) { return KeyProbe::check(databasePath, passphrase); });

    switch (unlocked.outcome) {
    case UnlockAttempts::Outcome::Unlocked:
        return {true, unlocked.passphrase, {}};
    case UnlockAttempts::Outcome::TooManyTries:
        return {false, {}, tooManyTries(language, databasePath)};
    case UnlockAttempts::Outcome::Busy:
        return {false, {}, unlocked.message};
    case UnlockAttempts::Outcome::Unusable:
        // The file changed meanwhile; opening it says what is wrong.
        return {true, configuredKey, {}};
    case UnlockAttempts::Outcome::Cancelled:
        break;
    }
    switch (lastStatus) {
    case TerminalPassphrase::Status::NoTerminal:
        return {false, {}, noTerminal(language, databasePath)};
    case TerminalPassphrase::Status::EndOfInput:
        return {false, {}, noPassphraseTyped(language)};
    default:
        return {false, {}, terminalUnreadable(language)};
    }
}

} // namespace TerminalUnlock
