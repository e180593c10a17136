#pragma once

#include <QString>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces shared by the passphrase dialogs.
namespace PassphraseParts {

// The longest passphrase an input takes.
constexpr int kMaxLength = 1024;

// A passphrase dialog's frame: object name, caption, font.
void setUpDialog(QDialog *dialog, const QString &name, const QString &caption);
// An input that shows dots for what is typed, offers no copying and tells
// input methods to keep and suggest nothing.
QLineEdit *hiddenInput(QWidget *parent, const QString &name);
// A line of plain text; hidden until there is something to say.
QLabel *note(QWidget *parent, const QString &name);
// Shows `text` in the note, or hides the note when it is empty.
void say(QLabel *note, const QString &text);
// "在此电脑上记住", unchecked; `toolTip` says what it does.
QCheckBox *rememberBox(QWidget *parent, const QString &toolTip);
// 确定 (the default button, pressed by Enter) and 取消 (also Esc), wired to
// the dialog's accept and reject.
QDialogButtonBox *okCancel(QDialog *dialog, QPushButton **ok, QPushButton **cancel);

} // namespace PassphraseParts
