#include "gui/main/regiontree.h"

#include "core/directory/directorystore.h"
#include "core/directory/regionlist.h"
#include "gui/commandguard.h"
#include "gui/dialogs/regioneditor.h"
#include "gui/main/regiontreemodel.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>

RegionTree::RegionTree(RegionList &regions, DirectoryStore &store, QWidget *parent)
    : QTreeView(parent), m_regions(regions), m_store(store)
{
    setObjectName(QStringLiteral("regionTree"));
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    m_model = new RegionTreeModel(&regions.query(), this);
    setModel(m_model);
    header()->setDefaultAlignment(Qt::AlignCenter);
    header()->setStretchLastSection(true);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RegionTree::openTree);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_following || !current.isValid())
            return;
        m_following = true;
        m_regions.query().setCurrentRow(RegionTreeModel::queryRow(current));
        m_following = false;
    });
    connect(&regions.query(), &Query::currentRowChanged, this, &RegionTree::followRegionList);
    buildMenu();
}

void RegionTree::openTree()
{
    if (m_model->maxLevel() < kOpenLevels)
        expandAll();
    else
        expandToDepth(kOpenLevels - 1); // lays out level by level, without recursion
}

void RegionTree::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("regionMenu"));
    m_addRegion = m_menu->addAction(QStringLiteral("添加区域"), this, &RegionTree::addRegion);
    m_addRegion->setObjectName(QStringLiteral("addRegionAction"));
    m_modifyRegion = m_menu->addAction(QStringLiteral("修改区域"), this, &RegionTree::modifyRegion);
    m_modifyRegion->setObjectName(QStringLiteral("modifyRegionAction"));
    m_refreshRegions = m_menu->addAction(QStringLiteral("刷新区域"), this, &RegionTree::refreshRegions);
    m_refreshRegions->setObjectName(QStringLiteral("refreshRegionsAction"));
    m_menu->addSeparator();
    m_deleteRegion = m_menu->addAction(QStringLiteral("删除区域"), this, &RegionTree::deleteRegion);
    m_deleteRegion->setObjectName(QStringLiteral("deleteRegionAction"));
}

bool RegionTree::hasFocusedRegion() const
{
    return currentIndex().isValid();
}

QString RegionTree::focusedRegionText() const
{
    return currentIndex().data(RegionTreeModel::FullTextRole).toString();
}

QString RegionTree::focusedRegionParentText() const
{
    return currentIndex().parent().data(RegionTreeModel::FullTextRole).toString();
}

int RegionTree::focusedRegionLevel() const
{
    return m_model->level(currentIndex());
}

bool RegionTree::focusedRegionHasChildren() const
{
    return currentIndex().isValid() && m_model->rowCount(currentIndex()) > 0;
}

void RegionTree::followRegionList(int row)
{
    if (m_following)
        return;
    m_following = true;
    const QModelIndex index = m_model->indexForQueryRow(row);
    if (index.isValid()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    m_following = false;
}

void RegionTree::mousePressEvent(QMouseEvent *event)
{
    // The menu is decided before the tree moves its focus to the pressed node.
    if (event->button() == Qt::RightButton)
        showMenu();
    QTreeView::mousePressEvent(event);
}

void RegionTree::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (m_model->level(index) > kOpenLevels) {
        for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
            if (!isExpanded(above))
                return;
    }
    QTreeView::scrollTo(index, hint);
}

void RegionTree::keyPressEvent(QKeyEvent *event)
{
    // "*" opens everything under the focused node; only as deep as the view
    // can lay out.
    if (event->key() == Qt::Key_Asterisk && currentIndex().isValid()) {
        const int depthLeft = kOpenLevels - 1 - m_model->level(currentIndex());
        if (depthLeft >= 0)
            expandRecursively(currentIndex(), depthLeft);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void RegionTree::showMenu()
{
    if (!hasFocusedRegion()) {
        // An empty region table: the first region can still be added.
        for (QAction *a : {m_modifyRegion, m_refreshRegions, m_deleteRegion})
            a->setEnabled(false);
        m_addRegion->setEnabled(true);
        m_menu->popup(QCursor::pos());
        return;
    }
    if (focusedRegionText().isEmpty())
        return;
    for (QAction *a : {m_addRegion, m_modifyRegion, m_refreshRegions, m_deleteRegion})
        a->setEnabled(true);
    m_menu->popup(QCursor::pos());
}

void RegionTree::openEditor(bool modify)
{
    const auto mode = modify ? RegionEditor::Mode::Modify : RegionEditor::Mode::Add;
    RegionEditor editor(mode, m_store, window());
    if (modify) {
        editor.setRegion(m_regions.currentId(), focusedRegionParentText(), focusedRegionText());
    } else {
        editor.setParentText(focusedRegionText());
    }
    editor.setAfterSave([this] { m_regions.refresh(); });
    editor.exec();
}

void RegionTree::addRegion()
{
    CommandGuard::run([this] { openEditor(false); });
}

void RegionTree::modifyRegion()
{
    CommandGuard::run([this] { openEditor(true); });
}

void RegionTree::refreshRegions()
{
    CommandGuard::run([this] { m_regions.refresh(); });
}

void RegionTree::deleteRegion()
{
    CommandGuard::run([this] {
        if (!hasFocusedRegion())
            return;
        const QString name = ShownText::bounded(focusedRegionText());
        if (MessageBox::confirm(window(), QStringLiteral("删除数据后不能恢复，确定删除“%1”吗？").arg(name))
            != MessageBox::Ok)
            return;
        const QString id = m_regions.currentId();
        if (!m_store.regionHasSpots(id)) {
            if (!m_store.deleteRegion(id))
                MessageBox::information(window(), QStringLiteral("该区域已不存在，可能已被他人删除。"));
            m_regions.refresh();
        } else {
            MessageBox::information(window(), QStringLiteral("%1已收录垂钓水域，不能被删除。").arg(name));
        }
    });
}
