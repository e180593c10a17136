/*
 * Shows the region tree and turns mouse and key input into signals, leaving what they do to
 * others. Each model reset leads to openTree, which opens nodes down to kOpenLevels; scrollTo and
 * the "*" key keep to the same limit, so that no path opens a very deep chain at once. Levels
 * count from 0 at the top.
 */
#include "gui/main/regiontree.h"

#include "gui/main/regiontreemodel.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

RegionTree::RegionTree(QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("regionTree"));
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new RegionTreeModel(this);
    setModel(m_model);
    // Connected after setModel, so the view's own handling of the reset runs first; the other way
    // round, it would close again what openTree had opened.
    connect(m_model, &QAbstractItemModel::modelReset, this, &RegionTree::openTree);
}

void RegionTree::openTree()
{
    // With a deepest level of 255 everything is opened. With 256 or more, levels 0 to 255 are
    // opened, which still shows the closed nodes of level 256.
    if (m_model->maxLevel() < kOpenLevels)
        expandAll();
    else
        expandToDepth(kOpenLevels - 1); // lays out level by level, without recursion
}

bool RegionTree::hasFocusedRegion() const
{
    return currentIndex().isValid();
}

RegionRow RegionTree::focusedRegion() const
{
    return m_model->region(currentIndex());
}

bool RegionTree::focusRegion(const QString &regionId)
{
    const QModelIndex index = m_model->indexForRegionId(regionId);
    if (!index.isValid())
        return false;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

void RegionTree::mousePressEvent(QMouseEvent *event)
{
    // The menu is decided before the tree moves its focus to the pressed node.
    if (event->button() == Qt::RightButton)
        emit menuRequested(QCursor::pos());
    QTreeView::mousePressEvent(event);
}

void RegionTree::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The base class opens all closed ancestors of its target. For a node deeper than the limit it
    // is called only when they are open already, so nothing is left for it to open.
    if (m_model->level(index) > kOpenLevels) {
        for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
            if (!isExpanded(above))
                return;
    }
    QTreeView::scrollTo(index, hint);
}

QPoint RegionTree::menuPosition() const
{
    // The viewport's top left corner stands unless the focused node is at least partly in view.
    QPoint at(0, 0);
    const QRect node = visualRect(currentIndex());
    if (node.isValid() && viewport()->rect().intersects(node))
        at = QPoint(node.left() + 8, node.bottom());
    return viewport()->mapToGlobal(at);
}

void RegionTree::keyPressEvent(QKeyEvent *event)
{
    // "*" opens everything under the focused node; only as deep as the view
    // can lay out.
    if (event->key() == Qt::Key_Asterisk && currentIndex().isValid()) {
        // A node at level 250 gives 5, so levels 250 to 255 open. One at level 256 gives -1 and
        // nothing opens, but the key is still consumed, or the base class would expand without
        // this limit.
        const int depthLeft = kOpenLevels - 1 - m_model->level(currentIndex());
        if (depthLeft >= 0)
            expandRecursively(currentIndex(), depthLeft);
        return;
    }
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        emit menuRequested(menuPosition());
        return;
    }
    // Enter on the number pad carries the keypad modifier, so that one is ignored. With Ctrl,
    // Shift or Alt the key goes on to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        if (currentIndex().isValid())
            emit listRequested();
        return;
    }
    // Compared afterwards so that a key that leaves the focus where it was, such as Up on the
    // first node, emits nothing.
    const QPersistentModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex() != before)
        emit focusMovedByKey();
}

void RegionTree::contextMenuEvent(QContextMenuEvent *event)
{
    // A mouse press has already asked for the menu.
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit menuRequested(menuPosition());
    event->accept();
}
