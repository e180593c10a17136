#pragma once

#include "gui/dialogs/passphrasedialog.h"

// The input of a passphrase change: the current passphrase, the new one twice,
// all hidden. 确定 is enabled once the inputs are filled, the two new ones
// agree and differ from the current one; a line says what is still wrong.
// A new passphrase shorter than kShortLength gets a warning but is accepted:
// the user weighs it (a short one on a computer of their own is their call),
// as long as it is not empty. Enter presses 确定, Esc cancels. The notes
// have their room from the start, so nothing moves while the user types.
//
// The dialog only asks; the caller checks the current passphrase against the
// file and changes the key (DirectoryRekey).
class PassphraseChangeDialog : public PassphraseDialog {
    Q_OBJECT
public:
    static constexpr int kShortLength = 8;

    // `askCurrent` false leaves the current passphrase out: the directory is
    // still on the program's built-in key, which anyone can read anyway.
    // `offerRemember`: the desktop has a keyring.
    PassphraseChangeDialog(bool askCurrent, bool offerRemember, QWidget *parent = nullptr);

    QString currentPassphrase() const;
    QString newPassphrase() const;
    // The checkbox's state when the dialog opens: on when the passphrase
    // was remembered so far.
    void setRemember(bool remember);
    // Fills the fields in, as the user typed them before.
    void setTyped(const QString &current, const QString &fresh, const QString &repeated);
    // The current passphrase given before did not open the directory: said
    // until it is changed, and 确定 waits for that.
    void sayCurrentWrong();

    // Null when the current passphrase is not asked for.
    QLineEdit *currentEdit = nullptr;
    QLineEdit *newEdit = nullptr;
    QLineEdit *repeatEdit = nullptr;
    // Says when the new passphrase is short.
    QLabel *shortNote = nullptr;
    // Says why 确定 is not enabled yet: the two differ, or equal the current one.
    QLabel *problemNote = nullptr;

private:
    void review();

    bool m_currentWrong = false;
};
