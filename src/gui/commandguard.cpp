#include "gui/commandguard.h"

#include "core/jobs/job.h"
#include "gui/messagebox.h"

#include <QApplication>

void CommandGuard::run(const std::function<void()> &command) noexcept
{
    try {
        command();
    } catch (...) {
        try {
            MessageBox::critical(QApplication::activeWindow(), Job::failureText(std::current_exception()));
        } catch (...) {
            // Nothing more can be shown; the command has already ended.
        }
    }
}
