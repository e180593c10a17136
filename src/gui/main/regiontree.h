#pragma once

#include <QTreeView>

class DirectoryStore;
class QAction;
class QMenu;
class RegionList;
class RegionTreeModel;

// The tree of regions, always fully expanded, with its popup menu and the
// region commands: add, modify (rename or move), refresh and delete. The
// focused node and the region list's current row follow each other.
class RegionTree : public QTreeView {
    Q_OBJECT
public:
    // The view lays out open nodes recursively, one level of the stack per
    // level of the tree, so a region chain of tens of thousands of levels
    // would overflow the stack. Levels deeper than this stay closed; each
    // opens on its own arrow, one level at a time.
    static constexpr int kOpenLevels = 256;

    RegionTree(RegionList &regions, DirectoryStore &store, QWidget *parent = nullptr);

    RegionTreeModel *regionModel() const { return m_model; }

    // Scrolling to a node opens all of its ancestors, however many; a node
    // below a closed one deeper than kOpenLevels is left where it is.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QMenu *menu() const { return m_menu; }
    QAction *addRegionAction() const { return m_addRegion; }
    QAction *modifyRegionAction() const { return m_modifyRegion; }
    QAction *refreshRegionsAction() const { return m_refreshRegions; }
    QAction *deleteRegionAction() const { return m_deleteRegion; }

    // Opens every node, as deep as the view can lay out.
    void openTree();

    // The focused node's text and its parent's text (empty for none).
    bool hasFocusedRegion() const;
    QString focusedRegionText() const;
    QString focusedRegionParentText() const;
    // Depth of the focused node (0 at the top) and whether it has children.
    int focusedRegionLevel() const;
    bool focusedRegionHasChildren() const;

public slots:
    void addRegion();
    void modifyRegion();
    void refreshRegions();
    void deleteRegion();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMenu();
    void showMenu();
    void followRegionList(int row);
    void openEditor(bool modify);

    RegionList &m_regions;
    DirectoryStore &m_store;
    RegionTreeModel *m_model;
    QMenu *m_menu = nullptr;
    QAction *m_addRegion = nullptr;
    QAction *m_modifyRegion = nullptr;
    QAction *m_refreshRegions = nullptr;
    QAction *m_deleteRegion = nullptr;
    bool m_following = false;
};
