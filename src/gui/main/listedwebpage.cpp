/*
 * Fills a list with fixed titles beside a browser pane and reports the title that is clicked or
 * entered. It loads nothing itself: whoever is connected to titleClicked() decides what the
 * browser shows.
 */
#include "gui/main/listedwebpage.h"

#include "gui/main/webpane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

ListedWebPage::ListedWebPage(const QString &name, const QString &caption, const QStringList &titles, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(name);
    m_list = new QTreeWidget;
    m_list->setObjectName(name + QStringLiteral("List"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setAccessibleName(caption);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const QString &text : titles)
        new QTreeWidgetItem(m_list, QStringList{text});
    m_browser = new WebPane(name + QStringLiteral("Browser"));

    addWidget(m_list);
    addWidget(m_browser);
    setStretchFactor(1, 1);
    setChildrenCollapsible(false);
    setSizes({185, 1000});
    m_list->setMinimumWidth(60);
    // Two filters are needed: the view's mouse events arrive at its viewport, its key events at
    // the tree itself.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
}

bool ListedWebPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The press has already selected the item under the pointer.
        QTreeWidgetItem *item = m_list->currentItem();
        // The current item can be unselected, and then the click reports nothing.
        if (item && item->isSelected())
            emit titleClicked(item->text(0));
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QTreeWidgetItem *item = m_list->currentItem())
                emit titleClicked(item->text(0));
            // The key is used up here even when there is no current item, so the tree does not act
            // on it as well.
            return true;
        }
    }
    return QSplitter::eventFilter(watched, event);
}
