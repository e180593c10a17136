/*
 * Asks for a new passphrase twice and, where one is in use that the user must prove, for the
 * current one as well. Each change to the fields runs review(), which works out both notes and
 * whether OK is enabled from the fields and m_currentWrong. The caller reads the passphrases
 * through the getters and reports a rejected current one with sayCurrentWrong(), which keeps OK
 * disabled until that field is edited.
 */
#include "gui/dialogs/passphrasechangedialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PassphraseChangeDialog::PassphraseChangeDialog(bool askCurrent, bool offerRemember, QWidget *parent)
    : PassphraseDialog(QStringLiteral("passphraseChangeDialog"), QStringLiteral("修改密钥"), parent)
{
    QString intro = askCurrent ? QString()
                               : QStringLiteral("数据库目前使用程序内置的密钥，有这个程序的人都能打开它。");
    intro += QStringLiteral("修改前会先备份数据库。请记住新密钥：忘记了就无法再打开数据库。");
    introLabel = new QLabel(intro, this);
    introLabel->setObjectName(QStringLiteral("introLabel"));
    introLabel->setTextFormat(Qt::PlainText);
    introLabel->setWordWrap(true);
    column->addWidget(introLabel);

    auto *form = new QFormLayout;
    // Without this branch there is no current field, which is why the other methods test
    // currentEdit before using it.
    if (askCurrent) {
        currentEdit = hiddenInput(QStringLiteral("currentEdit"));
        form->addRow(QStringLiteral("当前密钥："), currentEdit);
        // Typing in it again takes back that it was wrong.
        connect(currentEdit, &QLineEdit::textEdited, this, [this] {
            m_currentWrong = false;
            review();
        });
    }
    newEdit = hiddenInput(QStringLiteral("newEdit"));
    repeatEdit = hiddenInput(QStringLiteral("repeatEdit"));
    form->addRow(QStringLiteral("新密钥："), newEdit);
    form->addRow(QStringLiteral("再次输入新密钥："), repeatEdit);
    column->addLayout(form);
    shortNote = note(QStringLiteral("shortNote"));
    problemNote = note(QStringLiteral("problemNote"));
    // Room for two lines each, shown or not: the fields and buttons stay
    // where they are while the notes come and go.
    for (QLabel *label : {shortNote, problemNote}) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        // The retained size alone would follow the text of the moment; the minimum height keeps
        // two lines free even for an empty note.
        label->setMinimumHeight(2 * label->fontMetrics().lineSpacing());
        column->addWidget(label);
    }
    addButtons(offerRemember, QStringLiteral("把新密钥存入桌面的密钥环，启动时不再询问。"));

    for (QLineEdit *edit : {currentEdit, newEdit, repeatEdit}) {
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, &PassphraseChangeDialog::review);
    }
    // No field has changed yet, so the first state is set by hand: empty fields leave OK disabled
    // and both notes blank.
    review();
    (currentEdit ? currentEdit : newEdit)->setFocus();
}

QString PassphraseChangeDialog::currentPassphrase() const
{
    return currentEdit ? currentEdit->text() : QString();
}

QString PassphraseChangeDialog::newPassphrase() const
{
    return newEdit->text();
}

// Has no effect when the dialog was made without the offer to remember.
void PassphraseChangeDialog::setRemember(bool remember)
{
    if (rememberBox)
        rememberBox->setChecked(remember);
}

// setText() emits textChanged but not textEdited, so review() runs while m_currentWrong stays as
// it is.
void PassphraseChangeDialog::setTyped(const QString &current, const QString &fresh, const QString &repeated)
{
    if (currentEdit)
        currentEdit->setText(current);
    newEdit->setText(fresh);
    repeatEdit->setText(repeated);
}

void PassphraseChangeDialog::sayCurrentWrong()
{
    if (!currentEdit)
        return;
    // Set before review(), which turns it into the message. The text is then selected, so typing
    // replaces it and also clears the flag.
    m_currentWrong = true;
    review();
    currentEdit->setFocus();
    currentEdit->selectAll();
}

void PassphraseChangeDialog::review()
{
    const QString fresh = newEdit->text();
    const QString repeated = repeatEdit->text();
    // A warning only: a short passphrase does not disable OK.
    say(shortNote, !fresh.isEmpty() && fresh.size() < kShortLength
                       ? QStringLiteral("新密钥少于 %1 个字符，容易被猜中；更长的密钥更安全。").arg(kShortLength)
                       : QString());
    QString problem;
    // One problem is shown at a time, the wrong current passphrase first. An empty repetition is
    // not yet a mismatch, so no message appears before the user reaches that field; “rive” against
    // “river7” is one until it is typed out.
    if (m_currentWrong)
        problem = QStringLiteral("当前密钥不正确，请重新输入。");
    else if (!repeated.isEmpty() && repeated != fresh)
        problem = QStringLiteral("两次输入的新密钥不一致。");
    else if (currentEdit && !fresh.isEmpty() && fresh == currentEdit->text())
        problem = QStringLiteral("新密钥与当前密钥相同。");
    say(problemNote, problem);
    // Covers what gives no message: a field still empty keeps OK disabled without being called a
    // problem.
    const bool filled = !fresh.isEmpty() && !repeated.isEmpty() && (!currentEdit || !currentEdit->text().isEmpty());
    okButton->setEnabled(filled && problem.isEmpty());
}
