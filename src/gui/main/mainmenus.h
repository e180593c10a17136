#pragma once

class MainWindow;
class QMenu;

// The window's menu bar above the toolbar: 文件, 编辑, 查看 and 帮助. Each
// entry is the action of its command, the one its toolbar button, context
// menu item and keys run, so that it is enabled where the command applies
// and names the command's keys. A new command takes one line here.
namespace MainMenus {

void build(MainWindow &window);

// The menus by their object names: "fileMenu", "editMenu", "viewMenu", "helpMenu".
QMenu *menu(const MainWindow &window, const char *name);

} // namespace MainMenus
