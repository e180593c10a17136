/*
 * Plays the user at the program's start-up and in the window that follows. PromptReplies looks for
 * an open passphrase prompt on each tick of its timer, records what it shows and gives the next
 * reply. Once the window is up, settled() waits for its lists and changeKey() works the grid's
 * menu and the dialog behind it. KeySetting acts earlier, through the environment.
 */
#include "support/startupdriver.h"

#include "app/startup.h"
#include "core/settings/settings.h"
#include "gui/dialogs/logowindow.h"
#include "gui/dialogs/passphrasechangedialog.h"
#include "gui/dialogs/passphraseprompt.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regioncommands.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotcommands.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"
#include "gui/progressstrip.h"
#include "support/dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

Reply typed(const QString &passphrase, std::optional<bool> remember)
{
    return {passphrase, false, remember};
}

PromptReplies::PromptReplies(QList<Reply> replies) : m_replies(std::move(replies))
{
    m_poll.setInterval(10);
    // The lambda uses `this`; the timer is a member, so the connection ends with the object.
    QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
    m_poll.start();
}

void PromptReplies::answer()
{
    // Other modal windows, and a prompt that is not visible yet, are left for a later tick.
    auto *prompt = qobject_cast<PassphrasePrompt *>(QApplication::activeModalWidget());
    if (!prompt || !prompt->isVisible())
        return;
    Question question;
    // A hidden label is recorded as an empty message, whatever text it holds.
    question.message = prompt->messageLabel->isVisibleTo(prompt) ? prompt->messageLabel->text() : QString();
    question.offersRemember = prompt->rememberBox != nullptr;
    question.rememberChecked = prompt->rememberBox && prompt->rememberBox->isChecked();
    question.shownPath = prompt->pathLabel->text();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        question.mainWindowVisible |= qobject_cast<MainWindow *>(widget) && widget->isVisible();
        question.splashVisible |= qobject_cast<LogoWindow *>(widget) && widget->isVisible();
    }
    // Recorded before the answer, which may close the prompt. With one reply and two questions,
    // `asked` gets two entries and the second question is cancelled.
    asked.append(question);
    const Reply reply = m_replies.isEmpty() ? kCancel : m_replies.takeFirst();
    if (reply.cancel) {
        QTest::mouseClick(prompt->cancelButton, Qt::LeftButton);
        return;
    }
    // The first test is whether a value was given, not what it is: false unticks the box, while no
    // value leaves it as it opened.
    if (reply.remember && prompt->rememberBox)
        prompt->rememberBox->setChecked(*reply.remember);
    typeText(prompt->passphraseEdit, reply.passphrase);
    QTest::keyClick(prompt->passphraseEdit, Qt::Key_Return);
}

bool settled(const Startup &startup)
{
    SpotsPage *spots = startup.mainWindow()->spotsPage();
    // One turn of the event loop first, or lists not yet asked for would pass as loaded.
    QTest::qWait(0);
    return QTest::qWaitFor(
        [&] {
            return !spots->shownSpots()->isLoading() && !spots->regionCommands()->list().isLoading()
                && !startup.mainWindow()->progressStrip()->isBusy();
        },
        30000);
}

KeySetting::KeySetting(const QString &fidbKey)
{
    qputenv("FIDB_KEY", fidbKey.toUtf8());
    Settings::forgetDatabaseKeyForTesting();
}

KeySetting::~KeySetting()
{
    // The variable is removed, not set back to an earlier value, so one KeySetting must not be
    // nested in another.
    qunsetenv("FIDB_KEY");
    Settings::forgetDatabaseKeyForTesting();
}

bool changeKey(const Startup &startup, const QString &current, const QString &fresh, bool *rememberOffered)
{
    SpotsPage *spots = startup.mainWindow()->spotsPage();
    return withDialog<PassphraseChangeDialog>(
        [&] {
            // The press lands on the first row's first cell, so the grid needs at least one row.
            QTest::mousePress(spots->grid()->viewport(), Qt::RightButton, {},
                              spots->grid()->visualRect(spots->grid()->model()->index(0, 0)).center());
            if (!triggerMenuAction(spots->spotCommands()->menu(), spots->spotCommands()->changeKeyAction()))
                qWarning("the grid's menu did not show");
        },
        [&](PassphraseChangeDialog *dialog) {
            // Read before anything is typed, so it is the state the dialog opened with.
            if (rememberOffered)
                *rememberOffered = dialog->remember();
            // The dialog may have no field for the current key; `current` is then not used.
            if (dialog->currentEdit)
                typeText(dialog->currentEdit, current);
            typeText(dialog->newEdit, fresh);
            typeText(dialog->repeatEdit, fresh);
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        });
}
