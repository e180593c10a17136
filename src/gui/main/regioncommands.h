#pragma once

#include "gui/main/shownlist.h"

#include <QObject>

class DirectorySession;
class QAction;
class QMenu;
class QWidget;
class RegionTree;
class UndoHistory;

// The region tree's list and its commands, one action each in the tree's
// menu: add, modify (rename or move), refresh and delete (an empty region,
// into the recycle bin). Each change is a step of the undo history. Regions are read
// through a ShownList of their own; the tree is built again from them when
// the list is complete, with the region the read was asked to keep (the
// list's keepId) focused where it is still there.
class RegionCommands : public QObject {
    Q_OBJECT
public:
    RegionCommands(QWidget *window, RegionTree *tree, DirectorySession *session, UndoHistory *undo,
                   QObject *parent = nullptr);

    ShownList &list() { return m_list; }
    QMenu *menu() const { return m_menu; }
    QAction *addRegionAction() const { return m_add; }
    QAction *modifyRegionAction() const { return m_modify; }
    QAction *refreshRegionsAction() const { return m_refresh; }
    QAction *deleteRegionAction() const { return m_delete; }

public slots:
    // Reads every region into the tree, the region with key `regionId` (by
    // default the focused one) focused once read.
    void loadRegions(const QString &regionId = {});
    void addRegion();
    void modifyRegion();
    void refreshRegions();
    void deleteRegion();

private:
    QAction *makeAction(const QString &text, const char *name, void (RegionCommands::*slot)());
    void openEditor(bool modify);

    QWidget *m_window;
    RegionTree *m_tree;
    DirectorySession *m_session;
    UndoHistory *m_undo;
    ShownList m_list;
    QMenu *m_menu;
    QAction *m_add;
    QAction *m_modify;
    QAction *m_refresh;
    QAction *m_delete;
};
