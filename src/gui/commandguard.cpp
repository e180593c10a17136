#include "gui/commandguard.h"

#include "core/database/databaseerror.h"
#include "gui/messagebox.h"

#include <QApplication>

namespace CommandGuard {

namespace {
void showError(const QString &message) noexcept
{
    try {
        MessageBox::critical(QApplication::activeWindow(), message);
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
    } catch (const StatementCancelled &) {
        // The user stopped it; what was shown before is still there.
    } catch (const DatabaseError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace CommandGuard
