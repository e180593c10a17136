/*
 * Asks for a server password, with one dialog reused for each try. ask() rewrites the address, the
 * refusal line and the input from the request each time, so nothing typed for one try shows in the
 * next.
 */
#include "gui/dialogs/serverpassworddialog.h"

#include "gui/showntext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ServerPasswordDialog::ServerPasswordDialog(bool offerRemember, QWidget *parent)
    : PassphraseDialog(QStringLiteral("serverPasswordDialog"), QStringLiteral("输入服务器密码"), parent)
{
    introLabel = new QLabel(QStringLiteral("服务器上的钓场库要求输入密码："), this);
    introLabel->setObjectName(QStringLiteral("introLabel"));
    addressLabel = new QLabel(this);
    addressLabel->setObjectName(QStringLiteral("addressLabel"));
    addressLabel->setTextFormat(Qt::PlainText);
    passwordEdit = hiddenInput(QStringLiteral("passwordEdit"));
    introLabel->setBuddy(passwordEdit);
    messageLabel = note(QStringLiteral("messageLabel"));
    for (QWidget *part : std::initializer_list<QWidget *>{introLabel, addressLabel, passwordEdit, messageLabel})
        column->addWidget(part);
    addButtons(offerRemember, QStringLiteral("把密码存入桌面的密钥环，下次连接这个服务器时不再询问。"));
    // The input starts empty and textChanged hasn't fired yet, so the initial state is set here.
    okButton->setEnabled(false);
    connect(passwordEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { okButton->setEnabled(!text.isEmpty()); });
}

std::optional<QString> ServerPasswordDialog::ask(const PasswordRequest &request)
{
    // Both values go into one arg() call, so a "%2" inside the address isn't taken for a
    // placeholder.
    const QString who = request.user.isEmpty() ? request.address
                                               : QStringLiteral("%1（用户 %2）").arg(request.address, request.user);
    addressLabel->setText(ShownText::bounded(who));
    addressLabel->setToolTip(ShownText::plainToolTip(who));
    // The try being asked for counts as left: with kPasswordTries at 3, attempt 2 gives 3 - 2 + 1
    // = 2.
    const int triesLeft = ServerLogin::kPasswordTries - request.attempt + 1;
    say(messageLabel, request.previousRefused
                          ? QStringLiteral("密码不正确，还可以再试 %1 次。").arg(triesLeft)
                          : QString());
    passwordEdit->clear();
    passwordEdit->setFocus();
    std::optional<QString> answer;
    if (exec() == QDialog::Accepted)
        answer = passwordEdit->text();
    // The answer was copied out first; cancelling leaves it without a value.
    passwordEdit->clear();
    return answer;
}
