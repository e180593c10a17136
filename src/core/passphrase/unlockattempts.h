#pragma once

#include "core/passphrase/keyprobe.h"

#include <QString>
#include <functional>
#include <optional>

// Asking for the passphrase of a directory file until one opens it: at most
// three tries, then the program gives up. The asking (a dialog, a terminal)
// and the trying (KeyProbe::check on the file) are handed in, so the rule is
// the same wherever the passphrase comes from.
namespace UnlockAttempts {

constexpr int kMaxTries = 3;

struct Question {
    // 1 for the first question.
    int attempt = 1;
    // Tries left, this one included.
    int triesLeft = kMaxTries;
    // True when the previous passphrase did not open the file.
    bool previousWasWrong = false;
};

struct Answer {
    QString passphrase;
    // The user asked to keep it in the desktop's keyring.
    bool remember = false;
};

enum class Outcome {
    Unlocked,
    // The user cancelled: nothing is wrong, the program just ends.
    Cancelled,
    TooManyTries,
    // The file cannot be opened with any key; `message` says why.
    Unusable,
    // Another program holds the file's lock; `message` says so.
    Busy,
};

struct Result {
    Outcome outcome = Outcome::Cancelled;
    // For Unlocked: the passphrase that opened the file and the choice to
    // remember it.
    QString passphrase;
    bool remember = false;
    QString message;
};

// No answer (std::nullopt) is a cancel.
using Ask = std::function<std::optional<Answer>(const Question &)>;
using TryKey = std::function<KeyProbe::Result(const QString &passphrase)>;

Result run(const Ask &ask, const TryKey &tryKey, int maxTries = kMaxTries);

} // namespace UnlockAttempts
