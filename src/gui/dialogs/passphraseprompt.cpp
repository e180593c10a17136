#include "gui/dialogs/passphraseprompt.h"

#include "gui/showntext.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One line of the path as plain text: control characters (a line break in a
// folder's name) shown as a replacement mark, the middle left out when it is
// wider than the dialog, so that the file's name always shows; all of it is in
// the tooltip. (A path is at most a few thousand characters.)
QString shownPath(const QString &path, const QFontMetrics &metrics)
{
    QString line = QDir::toNativeSeparators(path);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return metrics.elidedText(line, Qt::ElideMiddle, 360);
}

} // namespace

PassphrasePrompt::PassphrasePrompt(const QString &databasePath, bool offerRemember, QWidget *parent)
    : PassphraseDialog(QStringLiteral("passphrasePrompt"), QStringLiteral("输入密钥"), parent)
{
    introLabel = new QLabel(QStringLiteral("钓场数据库已用密钥加密，请输入它的密钥："), this);
    introLabel->setObjectName(QStringLiteral("introLabel"));
    pathLabel = new QLabel(this);
    pathLabel->setObjectName(QStringLiteral("pathLabel"));
    pathLabel->setTextFormat(Qt::PlainText);
    pathLabel->setText(shownPath(databasePath, pathLabel->fontMetrics()));
    pathLabel->setToolTip(ShownText::plainToolTip(QDir::toNativeSeparators(databasePath)));
    passphraseEdit = hiddenInput(QStringLiteral("passphraseEdit"));
    introLabel->setBuddy(passphraseEdit);
    messageLabel = note(QStringLiteral("messageLabel"));
    for (QWidget *part : std::initializer_list<QWidget *>{introLabel, pathLabel, passphraseEdit, messageLabel})
        column->addWidget(part);
    addButtons(offerRemember, QStringLiteral("把密钥存入桌面的密钥环，下次启动时不再询问。"));
    okButton->setEnabled(false);
    connect(passphraseEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { okButton->setEnabled(!text.isEmpty()); });
}

std::optional<UnlockAttempts::Answer> PassphrasePrompt::ask(const UnlockAttempts::Question &question)
{
    say(messageLabel, question.previousWasWrong
                          ? QStringLiteral("密钥不正确，还可以再试 %1 次。").arg(question.triesLeft)
                          : QString());
    passphraseEdit->clear();
    passphraseEdit->setFocus();
    std::optional<UnlockAttempts::Answer> answer;
    if (exec() == QDialog::Accepted)
        answer = UnlockAttempts::Answer{passphraseEdit->text(), remember()};
    passphraseEdit->clear();
    return answer;
}
