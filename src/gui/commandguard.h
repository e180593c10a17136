#pragma once

#include <functional>

// Every user command (a button, menu item, key, click, page change, the main
// window's first show) runs inside this guard, so that no exception crosses a
// signal/slot connection or Qt's event dispatch. A failure the command throws
// is shown by the default error display (a critical message box captioned with
// the application's title, see MessageBox::critical) and the program goes on.
namespace CommandGuard {

void run(const std::function<void()> &command) noexcept;

} // namespace CommandGuard
