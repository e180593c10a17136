/*
 * Builds the widgets a passphrase dialog is put together from, so that their settings agree
 * wherever they are used. A dialog first goes through setUpDialog(), then asks for its inputs,
 * notes and buttons and lays them out itself. Nothing is kept here between calls; the widgets
 * belong to the Qt parent passed in, which deletes them.
 */
#include "gui/dialogs/passphraseparts.h"

#include "gui/designfont.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace PassphraseParts {

void setUpDialog(QDialog *dialog, const QString &name, const QString &caption)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFont(windowFont());
    dialog->setModal(true);
    dialog->setMinimumWidth(380);
}

QLineEdit *hiddenInput(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Password mode also turns off copying, cutting and dragging the text.
    edit->setEchoMode(QLineEdit::Password);
    // A longer text is cut without a message: pasting 1030 characters into the empty input keeps
    // the first 1024.
    edit->setMaxLength(kMaxLength);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                              | Qt::ImhNoAutoUppercase);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

QLabel *note(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Hidden explicitly, so that showing the dialog does not bring up the empty note; say() does
    // that.
    label->setVisible(false);
    return label;
}

void say(QLabel *note, const QString &text)
{
    note->setText(text);
    note->setVisible(!text.isEmpty());
}

QCheckBox *rememberBox(QWidget *parent, const QString &toolTip)
{
    auto *box = new QCheckBox(QStringLiteral("在此电脑上记住"), parent);
    box->setObjectName(QStringLiteral("rememberBox"));
    box->setToolTip(toolTip);
    return box;
}

QDialogButtonBox *okCancel(QDialog *dialog, QPushButton **ok, QPushButton **cancel)
{
    auto *box = new QDialogButtonBox(dialog);
    *ok = box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    *cancel = box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    (*ok)->setObjectName(QStringLiteral("okButton"));
    (*cancel)->setObjectName(QStringLiteral("cancelButton"));
    (*ok)->setDefault(true);
    // A disabled button sends no click, not even for Enter, so a dialog holds back its accept by
    // disabling 确定.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace PassphraseParts
