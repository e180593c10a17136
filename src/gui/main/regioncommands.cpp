/*
 * Carries out the region tree's commands against the session's directory and records each change
 * for undo. Adding and modifying go through openEditor, whose after-save callback pushes the undo
 * step; deleting asks, moves the region to the recycle bin and pushes its own step. All of them
 * end in loadRegions, which hands the read to m_list. The tree's nodes are replaced in the handler
 * of m_list's finished signal, not in loadRegions, so the focus is carried across by region key.
 */
#include "gui/main/regioncommands.h"

#include "core/changes/binchange.h"
#include "core/changes/regionchanges.h"
#include "core/directory/directorysession.h"
#include "core/directory/regionlist.h"
#include "core/text/excerpt.h"
#include "gui/commandguard.h"
#include "gui/dialogs/regioneditor.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/undohistory.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>

RegionCommands::RegionCommands(QWidget *window, RegionTree *tree, DirectorySession *session, UndoHistory *undo,
                               QObject *parent)
    : QObject(parent), m_window(window), m_tree(tree), m_session(session), m_undo(undo),
      m_list(session, window, [](int rows) { return QStringLiteral("正在读取区域…… 已读 %1 个").arg(rows); })
{
    // The order matters: setRegions resets the model, which drops the view's current node, so the
    // focus is put back afterwards. It is found by key because indexes from before the reset no
    // longer mean anything. When no region has that key, focusRegion changes nothing.
    connect(&m_list, &ShownList::finished, this, [this] {
        m_tree->regionModel()->setRegions(RegionList::regions(m_list.takeShownRows()));
        m_tree->focusRegion(m_list.shown().keepId);
    });

    // The tree owns the menu, while the actions belong to this object; the menu only shows them.
    m_menu = new QMenu(tree);
    m_menu->setObjectName(QStringLiteral("regionMenu"));
    m_add = makeAction(QStringLiteral("添加区域"), "addRegionAction", &RegionCommands::addRegion);
    m_modify = makeAction(QStringLiteral("修改区域"), "modifyRegionAction", &RegionCommands::modifyRegion);
    m_refresh = makeAction(QStringLiteral("刷新区域"), "refreshRegionsAction", &RegionCommands::refreshRegions);
    m_delete = makeAction(QStringLiteral("删除区域"), "deleteRegionAction", &RegionCommands::deleteRegion);
    m_menu->addActions({m_add, m_modify, m_refresh});
    m_menu->addSeparator();
    m_menu->addAction(m_delete);
    connect(tree, &RegionTree::menuRequested, this, [this](const QPoint &where) {
        // popup returns without waiting for a choice, so after a right press the tree goes on to
        // move its focus to the pressed node while the menu is open. The commands therefore read
        // the focused region when they are triggered, not here.
        const bool onRegion = m_tree->hasFocusedRegion();
        if (onRegion && m_tree->focusedRegion().name.isEmpty())
            return;
        // An empty region table: the first region can still be added (which
        // commands apply is CommandAvailability's to say).
        m_menu->popup(where);
    });
}

QAction *RegionCommands::makeAction(const QString &text, const char *name, void (RegionCommands::*slot)())
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void RegionCommands::loadRegions(const QString &regionId)
{
    ShownList::List regions;
    regions.request = RegionList::everyRegion();
    // The focused key is taken now, while the old nodes still exist. With no focused node,
    // focusedRegion gives an empty row and so an empty key.
    regions.keepId = regionId.isEmpty() ? m_tree->focusedRegion().id : regionId;
    m_list.load(std::move(regions));
}

void RegionCommands::openEditor(bool modify)
{
    if (!m_session->checkFile())
        return;
    const auto mode = modify ? RegionEditor::Mode::Modify : RegionEditor::Mode::Add;
    RegionEditor editor(mode, *m_session, m_window);
    if (modify) {
        // A top-level region's parent is an empty row.
        const RegionRow parent = m_tree->regionModel()->region(m_tree->currentIndex().parent());
        editor.setRegion(m_tree->focusedRegion(), parent.id, parent.name);
    } else {
        // The focused region is what the editor starts with; with nothing focused, both strings
        // are empty.
        editor.startWithRegion(m_tree->focusedRegion().id, m_tree->focusedRegion().name);
    }
    // The callback holds the editor by reference, which works because the editor lives on this
    // stack frame and exec does not return until it closes. A modify step keeps both the row saved
    // over and the saved one, so it can go either way; an add step needs only the new row.
    editor.setAfterSave([this, modify, &editor] {
        if (modify)
            m_undo->push(QStringLiteral("修改区域“%1”").arg(excerpt(editor.saved().name, 60)),
                         std::make_shared<RegionModified>(editor.savedOver(), editor.saved()));
        else
            m_undo->push(QStringLiteral("添加区域“%1”").arg(excerpt(editor.added().name, 60)),
                         std::make_shared<RegionAdded>(editor.added()));
        loadRegions();
    });
    editor.exec();
}

void RegionCommands::addRegion()
{
    CommandGuard::run([this] { openEditor(false); });
}

void RegionCommands::modifyRegion()
{
    CommandGuard::run([this] { openEditor(true); });
}

void RegionCommands::refreshRegions()
{
    CommandGuard::run([this] { loadRegions(); });
}

void RegionCommands::deleteRegion()
{
    CommandGuard::run([this] {
        if (!m_tree->hasFocusedRegion() || !m_session->checkFile())
            return;
        const QString name = ShownText::bounded(m_tree->focusedRegion().name);
        // Key and name are copied before any question is shown. The focus may move or the tree may
        // be rebuilt while the user thinks, and the delete must still act on the region that was
        // named.
        const QString id = m_tree->focusedRegion().id;
        // Why the region cannot go, if it cannot: its spots, or its regions,
        // which would lose their place in the tree.
        const auto refused = [&] {
            // Spots are tested first, so a region with both spots and child regions gets only the
            // message about spots.
            QString why;
            if (m_session->store().regionHasSpots(id))
                why = QStringLiteral("%1已收录垂钓水域，不能被删除。").arg(name);
            else if (m_session->store().regionHasChildren(id))
                why = QStringLiteral("%1下还有区域，不能被删除。").arg(name);
            if (!why.isEmpty())
                MessageBox::information(m_window, why);
            // True means the user has already been told why, so the caller just returns.
            return !why.isEmpty();
        };
        // Asked only about a delete that can happen; checked again after the
        // answer, which may come much later.
        if (refused()
            || MessageBox::confirm(m_window, QStringLiteral("删除后可在回收站中恢复，确定删除“%1”吗？").arg(name))
                   != MessageBox::Ok
            || !m_session->checkFile() || refused())
            return;
        const BinMove move =
            RecycleBin(m_session->store()).moveIn({BinItem::ofRegion(id)}, false, QDateTime::currentDateTimeUtc());
        // An empty result means the region went away between the last check and the move. No undo
        // step is pushed then, as there is nothing to restore, and constFirst is reached only when
        // there is a moved item.
        if (move.moved.isEmpty())
            MessageBox::information(m_window, QStringLiteral("该区域已不存在，可能已被他人删除。"));
        else
            m_undo->push(QStringLiteral("删除区域“%1”").arg(excerpt(move.moved.constFirst().region.name, 60)),
                         std::make_shared<BinChange>(move.moved, true));
        // Read again in both cases, so that a region already gone leaves the tree too.
        loadRegions();
    });
}
