#include "gui/commandguard.h"

#include "core/database/databaseerror.h"
#include "gui/messagebox.h"

#include <QApplication>
#include <QDebug>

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
        if (!error.detail().isEmpty())
            qWarning().noquote() << "A command failed:" << error.detail();
        showError(error.message());
    } catch (const std::bad_alloc &) {
        showError(QStringLiteral("内存不足，操作没有完成。"));
    } catch (const std::exception &error) {
        qWarning().noquote() << "A command failed:" << error.what();
        showError(QStringLiteral("程序出错，操作没有完成：%1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        showError(QStringLiteral("程序出错，操作没有完成。"));
    }
    return false;
}

} // namespace CommandGuard
