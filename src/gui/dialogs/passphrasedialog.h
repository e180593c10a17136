#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the passphrase dialogs share: a modal frame with a column of what
// each asks, then "在此电脑上记住" where the desktop has a keyring, then 确定
// (the default button, pressed by Enter) and 取消 (also Esc).
class PassphraseDialog : public QDialog {
    Q_OBJECT
public:
    QLabel *introLabel = nullptr;
    // Null when the desktop has no keyring.
    QCheckBox *rememberBox = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    bool remember() const;

protected:
    PassphraseDialog(const QString &name, const QString &caption, QWidget *parent);

    // The column the dialog adds its parts to, from the top.
    QVBoxLayout *const column;
    // Ends the column: the checkbox (`rememberTip` says what it does; none
    // when the desktop has no keyring) and the buttons.
    void addButtons(bool offerRemember, const QString &rememberTip);
    // An input that shows dots for what is typed, offers no copying and tells
    // input methods to keep and suggest nothing.
    QLineEdit *hiddenInput(const QString &name);
    // A line of plain text; hidden until there is something to say.
    QLabel *note(const QString &name);
    // Shows `text` in the note, or hides the note when it is empty.
    static void say(QLabel *note, const QString &text);
};
