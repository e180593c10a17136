#include "gui/commandguard.h"

#include "core/database/databaseerror.h"
#include "core/jobs/job.h"
#include "gui/messagebox.h"

#include <QApplication>

namespace CommandGuard {

namespace {
void showError(std::exception_ptr failure) noexcept
{
    try {
        MessageBox::critical(QApplication::activeWindow(), Job::failureText(failure));
    } catch (...) {
        // Nothing more can be shown; the command has already ended.
    }
}
} // namespace

bool run(const std::function<void()> &command) noexcept
{
    try {
        command();
        return true;
    } catch (const StoppedOnRequest &) {
        // The user stopped it; what was shown before is still there.
    } catch (...) {
        showError(std::current_exception());
    }
    return false;
}

} // namespace CommandGuard
