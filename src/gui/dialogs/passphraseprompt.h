#pragma once

#include "core/passphrase/unlockattempts.h"
#include "gui/dialogs/passphrasedialog.h"

#include <optional>

// The question for the passphrase of a directory file that the configured key
// does not open: the file's path, a hidden input, "在此电脑上记住" where the
// desktop has a keyring, 确定 and 取消, and after a wrong passphrase a line
// that says so and how many tries are left. One dialog serves every try, so
// the checkbox keeps its state.
class PassphrasePrompt : public PassphraseDialog {
    Q_OBJECT
public:
    PassphrasePrompt(const QString &databasePath, bool offerRemember, QWidget *parent = nullptr);

    // Shows the question modally (the asking of UnlockAttempts::run); no
    // answer when the user cancels. The input is emptied before it returns.
    std::optional<UnlockAttempts::Answer> ask(const UnlockAttempts::Question &question);

    QLabel *pathLabel = nullptr;
    QLineEdit *passphraseEdit = nullptr;
    QLabel *messageLabel = nullptr;
};
