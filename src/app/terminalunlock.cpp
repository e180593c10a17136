#include "app/terminalunlock.h"

#include "core/passphrase/keyprobe.h"
#include "core/passphrase/terminalpassphrase.h"
#include "core/passphrase/unlockattempts.h"

#include <QDir>

namespace TerminalUnlock {

Result run(const QString &databasePath, const QString &configuredKey)
{
    const KeyProbe::Result configured = KeyProbe::check(databasePath, configuredKey);
    if (configured.verdict == KeyProbe::Verdict::Busy)
        return {false, {}, configured.message};
    if (configured.verdict != KeyProbe::Verdict::WrongKey)
        return {true, configuredKey, {}};

    const QString shownPath = QDir::toNativeSeparators(databasePath);
    TerminalPassphrase::Status lastStatus = TerminalPassphrase::Status::Read;
    const UnlockAttempts::Result unlocked = UnlockAttempts::run(
        [&](const UnlockAttempts::Question &question) -> std::optional<UnlockAttempts::Answer> {
            QString prompt = QStringLiteral("钓场库 %1 的密钥：").arg(shownPath);
            if (question.previousWasWrong)
                prompt = QStringLiteral("密钥不正确，还可以再试 %1 次。\n").arg(question.triesLeft) + prompt;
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
        return {false, {}, QStringLiteral("三次输入的密钥都打不开钓场库 %1，没有导出。").arg(shownPath)};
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
        return {false, {},
                QStringLiteral("FIDB_KEY 中的密钥（未设置时为默认密钥）打不开钓场库 %1，又没有终端可以询问密钥。"
                               "请在环境变量 FIDB_KEY 中给出钓场库的密钥。")
                    .arg(shownPath)};
    case TerminalPassphrase::Status::EndOfInput:
        return {false, {}, QStringLiteral("没有输入密钥，没有导出。")};
    default:
        return {false, {}, QStringLiteral("无法在终端上读取密钥，没有导出。")};
    }
}

} // namespace TerminalUnlock
