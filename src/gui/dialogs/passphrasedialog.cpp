/*
 * Builds the frame and the parts that the passphrase dialogs put together. The constructor makes
 * the column, a subclass adds its labels and inputs to it, and addButtons closes it, so that call
 * comes last. hiddenInput and note only create a widget; its place in the column is up to the
 * caller. Everything is a child of the dialog, which deletes it.
 */
#include "gui/dialogs/passphrasedialog.h"

#include "gui/designfont.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PassphraseDialog::PassphraseDialog(const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent), column(new QVBoxLayout(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(windowFont());
    setModal(true);
    setMinimumWidth(380);
}

bool PassphraseDialog::remember() const
{
    // Without the checkbox, because addButtons was not called or got offerRemember false, the
    // answer is false.
    return rememberBox && rememberBox->isChecked();
}

void PassphraseDialog::addButtons(bool offerRemember, const QString &rememberTip)
{
    if (offerRemember) {
        rememberBox = new QCheckBox(QStringLiteral("在此电脑上记住"), this);
        rememberBox->setObjectName(QStringLiteral("rememberBox"));
        rememberBox->setToolTip(rememberTip);
        column->addWidget(rememberBox);
    }
    auto *buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Enter in an input presses this button, and does nothing while a subclass keeps it disabled.
    okButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

QLineEdit *PassphraseDialog::hiddenInput(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    // Password mode also turns off copying, cutting and dragging the text.
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(1024); // the longest passphrase it takes
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                              | Qt::ImhNoAutoUppercase);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

QLabel *PassphraseDialog::note(const QString &name)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    // Without this, a label guesses the format, and text that looks like markup would be rendered
    // instead of shown.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Hidden explicitly, so that showing the dialog does not show the note along with its other
    // children; say() brings it up.
    label->setVisible(false);
    return label;
}

void PassphraseDialog::say(QLabel *note, const QString &text)
{
    note->setText(text);
    note->setVisible(!text.isEmpty());
}
