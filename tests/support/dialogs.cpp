#include "support/dialogs.h"

#include <QMenu>

void triggerMenuAction(QMenu *menu, QAction *action)
{
    QVERIFY(menu->isVisible());
    const QRect where = menu->actionGeometry(action);
    QTest::mouseClick(menu, Qt::LeftButton, {}, where.center());
}

void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
