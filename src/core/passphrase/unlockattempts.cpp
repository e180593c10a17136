/*
 * Alternates between ask and tryKey until something settles the outcome: only a wrong key leads to
 * another question, while an opened file, an unusable one, a held lock or a missing answer returns
 * at once.
 */
#include "core/passphrase/unlockattempts.h"

namespace UnlockAttempts {

Result run(const Ask &ask, const TryKey &tryKey, int maxTries)
{
    bool previousWasWrong = false;
    for (int attempt = 1; attempt <= maxTries; ++attempt) {
        // With maxTries 3, the second question carries attempt 2 and 3 - 2 + 1 = 2 tries left.
        const std::optional<Answer> answer = ask({attempt, maxTries - attempt + 1, previousWasWrong});
        if (!answer)
            return {Outcome::Cancelled, {}, false, {}};
        const KeyProbe::Result tried = tryKey(answer->passphrase);
        switch (tried.verdict) {
        case KeyProbe::Verdict::Opens:
            return {Outcome::Unlocked, answer->passphrase, answer->remember, {}};
        case KeyProbe::Verdict::Unusable:
            return {Outcome::Unusable, {}, false, tried.message};
        case KeyProbe::Verdict::Busy:
            return {Outcome::Busy, {}, false, tried.message};
        case KeyProbe::Verdict::WrongKey:
            previousWasWrong = true;
            break;
        }
    }
    // Also reached without a single question when maxTries is below 1.
    return {Outcome::TooManyTries, {}, false, {}};
}

} // namespace UnlockAttempts
