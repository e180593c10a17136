/*
 * Signs in to a server, trying the keyring's password before asking the user, and opens a checked
 * connection with the result. The prompt that run hands to ServerSignIn::signIn may be called
 * several times, and its flags record where each password came from. After signing in, or failing
 * to, run uses those flags to decide whether the keyring entry is written, dropped or left alone.
 */
#include "gui/main/serverunlock.h"

#include "core/database/connection.h"
#include "core/database/statement.h"
#include "core/keyring/passphrasekeyring.h"
#include "core/server/servererror.h"
#include "gui/dialogs/serverpassworddialog.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QCheckBox>

namespace ServerUnlock {

std::optional<ServerSignIn::SignedIn> run(const ServerAddress &address, QWidget *parent,
                                          const std::function<void()> &beforeAsking)
{
    using Status = PassphraseKeyring::Status;
    const QString entry = PassphraseKeyring::serverEntry(address.shown());
    const bool keyringRuns = PassphraseKeyring::available();
    PassphraseKeyring keyring;
    // Read only when the server asks for a password.
    std::optional<PassphraseKeyring::Result> kept;
    // keptTried limits the keyring to one read, keptRefused marks its password as turned down,
    // asked says the dialog has been shown, and cancelled reflects the latest answer.
    bool keptTried = false;
    bool keptRefused = false;
    bool asked = false;
    bool cancelled = false;
    ServerPasswordDialog dialog(keyringRuns, parent);
    const PasswordPrompt prompt = [&](const PasswordRequest &request) -> std::optional<QString> {
        // Suppose the keyring has an outdated password. The first call returns it; the second
        // arrives with previousRefused set while asked is still false, so the refusal is the
        // keyring's. From the third call on, asked is true and a refusal concerns what the user
        // typed.
        if (keptTried && request.previousRefused && !asked)
            keptRefused = true;
        if (keyringRuns && !keptTried) {
            keptTried = true;
            kept = keyring.readAndWait(entry);
            if (kept->status == Status::Done) {
                if (dialog.rememberBox)
                    dialog.rememberBox->setChecked(true); // asked to be remembered before
                return kept->passphrase;
            }
        }
        PasswordRequest shown = request;
        if (!asked) {
            if (beforeAsking)
                beforeAsking();
            // The keyring's password was refused, not one the user typed.
            shown.previousRefused = false;
        }
        asked = true;
        std::optional<QString> answer = dialog.ask(shown);
        cancelled = !answer;
        return answer;
    };
    ServerSignIn::SignedIn signedIn;
    try {
        signedIn = ServerSignIn::signIn(address, prompt, {}, kWindowPatienceMs);
    } catch (const ServerError &error) {
        // The second condition covers a kept password that was refused without the prompt being
        // called again. Other failures, such as a server that cannot be reached, leave a password
        // that was not refused in the keyring.
        if (keptRefused || (kept && kept->status == Status::Done && error.problem() == ServerProblem::AuthenticationFailed))
            keyring.forgetAndWait(entry);
        // Only a cancel that ended in PasswordNeeded counts as the user's choice; anything else is
        // passed on to the caller.
        if (cancelled && error.problem() == ServerProblem::PasswordNeeded)
            return std::nullopt;
        throw;
    }
    if (asked && signedIn.passwordGiven) {
        // Reached only after a session opened with a typed password. If it cannot be stored, the
        // sign-in still stands and the user is just told. With the box cleared, an entry read
        // earlier is removed.
        if (dialog.remember()) {
            if (const auto written = keyring.writeAndWait(entry, *signedIn.credentials->password());
                written.status != Status::Done)
                MessageBox::information(parent, QStringLiteral("密码没能存入密钥环（%1），下次连接时会再询问。")
                                                    .arg(ShownText::bounded(written.error)));
        } else if (keptRefused || (kept && kept->status == Status::Done)) {
            keyring.forgetAndWait(entry);
        }
    }
    return signedIn;
}

// The test query names both tables but fetches no rows, so it costs little and still fails if
// either is missing. The exception then releases the connection.
std::unique_ptr<Connection> openDirectory(const ServerAddress &address,
                                          std::shared_ptr<const ServerCredentials> credentials)
{
    ConnectionSettings settings;
    settings.server = address;
    settings.credentials = std::move(credentials);
    auto connection = std::make_unique<Connection>(settings);
    // Set before the first statement, so that the test query is bound by the limit too.
    connection->setPatience(kWindowPatienceMs);
    // A database without the directory's tables says so here, before the
    // window shows it.
    Statement(*connection, QStringLiteral("select 1 from qy, fish limit 0")).execute();
    return connection;
}

} // namespace ServerUnlock
