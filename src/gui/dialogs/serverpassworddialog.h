#pragma once

#include "core/server/serverlogin.h"
#include "gui/dialogs/passphrasedialog.h"

#include <optional>

// The question for the password of a directory's server: which server and
// user ask, a hidden input, "在此电脑上记住" where the desktop has a keyring,
// 确定 and 取消, and after a refused password a line that says so and how
// many tries are left. One dialog serves every try of a login.
class ServerPasswordDialog : public PassphraseDialog {
    Q_OBJECT
public:
    ServerPasswordDialog(bool offerRemember, QWidget *parent = nullptr);

    // Shows the question modally (a login's PasswordPrompt); no answer when
    // the user cancels. The input is emptied before it returns.
    std::optional<QString> ask(const PasswordRequest &request);

    QLabel *addressLabel = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QLabel *messageLabel = nullptr;
};
