#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <type_traits>

class QAction;
class QMenu;

// Runs `command`, which is to open a modal dialog of type Dialog, and runs
// `act` on that dialog once it is up; the dialog is closed afterwards if `act`
// left it open (an editor's changes thrown away without its question). False, with a warning saying why, when no such dialog opened
// while the command ran: use it as QVERIFY(withDialog<...>(...)). Nothing of
// it outlives the call, so a check inside `act` always belongs to the test
// that made the call. Another modal window that stays up for seconds is
// closed, so that a wrong dialog fails the test instead of hanging it.
template <typename Dialog, typename Command, typename Act>
[[nodiscard]] bool withDialog(Command command, Act act)
{
    bool opened = false;
    QElapsedTimer since;
    since.start();
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<Dialog *>(modal);
        if (!dialog) {
            if (modal && since.elapsed() > 5000) {
                qWarning("withDialog: a %s is open instead of the expected dialog; closing it",
                         modal->metaObject()->className());
                modal->close();
            }
            return;
        }
        poll.stop();
        opened = true;
        act(dialog);
        if (dialog->isVisible()) {
            if constexpr (std::is_base_of_v<QDialog, Dialog>)
                static_cast<QDialog *>(dialog)->done(QDialog::Rejected);
            else
                dialog->close();
        }
    });
    poll.start();
    command();
    poll.stop();
    if (!opened)
        qWarning("withDialog: the command opened no %s", Dialog::staticMetaObject.className());
    return opened;
}

// Clicks a visible popup menu's item as a user would; false when the menu is
// not showing.
[[nodiscard]] bool triggerMenuAction(QMenu *menu, QAction *action);

// Types any text, Chinese included, key by key into the widget.
void typeText(QWidget *widget, const QString &text);
