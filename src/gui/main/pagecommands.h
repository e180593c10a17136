#pragma once

#include <functional>

class QAction;

class CommandAvailability;
class SpotsPage;

// How the 钓场资源 page's commands are put together once the page has made
// them: which of them needs what to run (CommandAvailability), and the undo
// and recycle bin entries in the grid's and the tree's menus.
namespace PageCommands {

// A CommandAvailability, owned by `page`, that enables each of the page's
// commands (spots, regions, the order, undo and redo, the recycle bin, the
// directory's file) by what it needs; it follows the grid and the tree.
// `homeAllows` says whether the directory's home and the user's rights let
// a command run at all (a directory on a server lacks some).
CommandAvailability *makeAvailability(SpotsPage &page, std::function<bool(const QAction *)> homeAllows);

// 撤销, 重做 and 回收站… after each menu's delete.
void addHistoryToMenus(const SpotsPage &page);

} // namespace PageCommands
