#include "support/dialogs.h"

#include <QMenu>

void triggerMenuAction(QMenu *menu, QAction *action)
{
    QVERIFY(menu->isVisible());
    const QRect where = menu->actionGeometry(action);
    QTest::mouseClick(menu, Qt::LeftButton, {}, where.center());
}
