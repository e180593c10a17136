/*
 * Joins a page's finished actions to the rules that enable them and to the context menus. Both
 * functions read actions, menus and views through the page's getters, so the page must have
 * created them all before either is called. Undo, redo and the recycle bin are single QAction
 * objects shared by both menus, so enabling one there shows in both.
 */
#include "gui/main/pagecommands.h"

#include "gui/main/commandavailability.h"
#include "gui/main/directoryrestore.h"
#include "gui/main/recyclebincommands.h"
#include "gui/main/regioncommands.h"
#include "gui/main/regiontree.h"
#include "gui/main/sortmenu.h"
#include "gui/main/spotcommands.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"
#include "gui/main/undohistory.h"

#include <QAction>
#include <QMenu>

namespace PageCommands {

// Registers each action with a Need and, for all but the sort entries, a further condition that is
// asked later. Those conditions hold copies of homeAllows, so whatever it captures must live as
// long as the returned object.
CommandAvailability *makeAvailability(SpotsPage &page, std::function<bool(const QAction *)> homeAllows)
{
    auto *availability = new CommandAvailability(&page);
    // A Qt view gets a new selection model when its model is set, so the grid and the tree need
    // their models before this point.
    availability->followGrid(page.grid()->selectionModel());
    availability->followTree(page.regionTree()->selectionModel());
    using Need = CommandAvailability::Need;
    const SpotCommands *spots = page.spotCommands();
    const RegionCommands *regions = page.regionCommands();
    const QList<QPair<QAction *, Need>> needs{
        {spots->addSpotAction(), Need::Page},
        {spots->modifySpotAction(), Need::Spot},
        {spots->deleteSpotAction(), Need::Rows},
        {spots->deleteAtOnceAction(), Need::Rows},
        {spots->copyAddressAction(), Need::Spot},
        {spots->copyRowsAction(), Need::Rows},
        {spots->selectAllAction(), Need::Page},
        {spots->exportChosenAction(), Need::Rows},
        {spots->firstSpotAction(), Need::Page},
        {spots->lastSpotAction(), Need::Page},
        {spots->findAction(), Need::Page},
        {spots->exportAction(), Need::Page},
        {spots->importAction(), Need::File},
        {spots->backUpAction(), Need::File},
        {spots->changeKeyAction(), Need::File},
        {page.restore()->restoreAction(), Need::File},
        // What it puts back is shown in the grid and the tree.
        {page.recycleBin()->openBinAction(), Need::Page},
        {regions->addRegionAction(), Need::Page},
        {regions->modifyRegionAction(), Need::Region},
        {regions->refreshRegionsAction(), Need::Region},
        {regions->deleteRegionAction(), Need::Region},
    };
    // The init-capture copies the action pointer into the lambda, since C++17 does not let a
    // lambda capture a structured binding directly.
    for (const auto &[action, need] : needs)
        availability->add(action, need, [homeAllows, action = action] { return homeAllows(action); });
    // Sort entries get no extra condition: homeAllows is not asked about them.
    for (QAction *order : page.sortMenu()->entries())
        availability->add(order, Need::Page);
    // Undo and redo change spots and regions: on this page, when there is a
    // step to take.
    const UndoHistory *undo = page.undoHistory();
    availability->add(undo->undoAction(), Need::Page,
                      [undo, homeAllows] { return undo->mayUndo() && homeAllows(undo->undoAction()); });
    availability->add(undo->redoAction(), Need::Page,
                      [undo, homeAllows] { return undo->mayRedo() && homeAllows(undo->redoAction()); });
    // A step can be added or used up while the selection stays the same, so the history itself has
    // to prompt a new look at the conditions.
    QObject::connect(undo, &UndoHistory::availabilityChanged, availability, &CommandAvailability::reconsider);
    return availability;
}

// Meant to run once per page: a second call would insert another separator into each menu.
void addHistoryToMenus(const SpotsPage &page)
{
    const UndoHistory *undo = page.undoHistory();
    const QList<QAction *> history{undo->undoAction(), undo->redoAction(), page.recycleBin()->openBinAction()};
    // After each menu's delete, apart from what follows it.
    const SpotCommands *spots = page.spotCommands();
    const RegionCommands *regions = page.regionCommands();
    for (auto [menu, remove] : {std::pair(spots->menu(), spots->deleteSpotAction()),
                                std::pair(regions->menu(), regions->deleteRegionAction())}) {
        const QList<QAction *> items = menu->actions();
        // With the delete at index 2 of 5 items, next is the item at index 3. With it last, at
        // index 2 of 3, value(3) gives null, and inserting before null appends. A delete that is
        // not in the menu gives -1 + 1 = 0, which puts the entries at the top.
        QAction *next = items.value(items.indexOf(remove) + 1, nullptr);
        menu->insertSeparator(next);
        // Inserted before the same item as the separator, so the order becomes delete, separator,
        // undo, redo, bin, then next.
        menu->insertActions(next, history);
    }
}

} // namespace PageCommands
