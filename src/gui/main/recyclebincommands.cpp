/*
 * Opens the recycle bin dialog on request and clears out entries past their keeping time. Both
 * paths run inside CommandGuard::run and go no further unless the session's checkFile succeeds.
 * The clean-up tests the bin first and hands the removal to the background writer only when there
 * is something to remove.
 */
#include "gui/main/recyclebincommands.h"

#include "core/directory/directorysession.h"
#include "core/directory/recyclebin.h"
#include "core/settings/settings.h"
#include "gui/commandguard.h"
#include "gui/dialogs/recyclebindialog.h"
#include "gui/main/backgroundwrite.h"

#include <QAction>
#include <QDateTime>

// Parts holds plain pointers that are not deleted here, so the objects behind them must outlive
// this one.
RecycleBinCommands::RecycleBinCommands(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
    m_open = new QAction(QStringLiteral("回收站…"), this);
    m_open->setObjectName(QStringLiteral("recycleBinAction"));
    m_open->setShortcutVisibleInContextMenu(true);
    connect(m_open, &QAction::triggered, this, &RecycleBinCommands::openBin);
}

void RecycleBinCommands::openBin()
{
    CommandGuard::run([this] {
        if (!m_parts.session->checkFile())
            return;
        RecycleBinDialog dialog({m_parts.session, m_parts.background, m_parts.undo}, m_parts.window);
        // Blocks until the dialog is closed; the dialog lives on the stack and goes when the
        // lambda ends.
        dialog.exec();
    });
}

void RecycleBinCommands::removeExpired(const std::function<void(const QString &)> &said)
{
    CommandGuard::run([&] {
        const int days = Settings::recycleBinDays();
        // A member who may only look at a server's directory leaves its bin as it is.
        if (days == 0 || !m_parts.session->connection() || !m_parts.session->checkFile()
            || !m_parts.session->mayChange())
            return;
        // With 30 days, a start on 31 March gives 1 March at the same UTC time.
        const QDateTime cutoff = QDateTime::currentDateTimeUtc().addDays(-days);
        // Most starts find nothing to remove: then nothing runs.
        RecycleBin bin(m_parts.session->store());
        if (!bin.mayRemove() || !bin.holdsDeletedBefore(cutoff))
            return;
        // The work builds its own RecycleBin on the store it is given, because bin is local to
        // this call; cutoff and said are copied for the same reason.
        m_parts.background->run<qint64>(
            QStringLiteral("正在清理回收站……"),
            [cutoff](DirectoryStore &store) { return RecycleBin(store).removeDeletedBefore(cutoff); },
            [said, days](qint64 removed) {
                if (removed > 0 && said)
                    said(QStringLiteral("回收站中有 %1 项删除已超过 %2 天，已被彻底清除。").arg(removed).arg(days));
            });
    });
}
