#pragma once

#include "core/directory/regionrules.h"

#include <QTreeView>

class RegionTreeModel;

// The tree of regions, always fully expanded. A view only: what its nodes and
// its menu do lives with the region and spot commands. It says when a key
// has moved the focused node (the spots page lists it after a pause), when
// Enter or Space asks for the focused node's spots at once, and when the
// menu key or Shift+F10 asks for its menu.
class RegionTree : public QTreeView {
    Q_OBJECT
public:
    // The view lays out open nodes recursively, one level of the stack per
    // level of the tree, so a region chain of tens of thousands of levels
    // would overflow the stack. Levels deeper than this stay closed; each
    // opens on its own arrow, one level at a time.
    static constexpr int kOpenLevels = 256;

    explicit RegionTree(QWidget *parent = nullptr);

    RegionTreeModel *regionModel() const { return m_model; }

    // Scrolling to a node opens all of its ancestors, however many; a node
    // below a closed one deeper than kOpenLevels is left where it is.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Opens every node, as deep as the view can lay out.
    void openTree();

    // The focused node's region (empty for none).
    bool hasFocusedRegion() const;
    RegionRow focusedRegion() const;
    // Focuses the node of the region with that key; false when there is none.
    bool focusRegion(const QString &regionId);

signals:
    // The menu at `where` (global coordinates): at the pointer after a
    // right-button press, before the press moves the focus; after the menu
    // key or Shift+F10, under the focused node's text, or at the tree's top
    // left.
    void menuRequested(const QPoint &where);
    // A key moved the focused node to another one.
    void focusMovedByKey();
    // Enter or Space on the focused node.
    void listRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPoint menuPosition() const;

    RegionTreeModel *m_model;
};
