/*
 * Plays the user's part on menus and text fields by sending mouse and key events straight to the
 * widget.
 */
#include "support/dialogs.h"

#include <QMenu>

bool triggerMenuAction(QMenu *menu, QAction *action)
{
    if (!menu->isVisible()) {
        qWarning("triggerMenuAction: the menu is not showing");
        return false;
    }
    const QRect where = menu->actionGeometry(action);
    QTest::mouseClick(menu, Qt::LeftButton, {}, where.center());
    return true;
}

void typeText(QWidget *widget, const QString &text)
{
    // The key code says nothing, so the widget must read each character from the event's text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
