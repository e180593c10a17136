#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

// Acts on the modal dialog that the next command opens: `act` runs once the
// dialog is up, with the dialog; the command's own call returns once the
// dialog has closed. If `act` leaves it open, it is closed afterwards.
template <typename DialogType>
void whenDialogOpens(std::function<void(DialogType *)> act, int triesLeft = 500)
{
    QTimer::singleShot(0, [act, triesLeft] {
        auto *dialog = qobject_cast<DialogType *>(QApplication::activeModalWidget());
        if (!dialog) {
            // Not up yet: try again on the next turn of the loop.
            if (triesLeft > 0)
                whenDialogOpens<DialogType>(act, triesLeft - 1);
            return;
        }
        act(dialog);
        if (dialog->isVisible())
            dialog->close();
    });
}

// Pops the named menu's action by clicking it as a user would.
class QMenu;
class QAction;
void triggerMenuAction(QMenu *menu, QAction *action);

// Types any text, Chinese included, key by key into the focused-or-not widget.
void typeText(QWidget *widget, const QString &text);
