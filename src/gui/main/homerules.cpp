/*
 * Decides why a command is kept from running when the directory is on a server, and puts that
 * reason into the action's tooltip. whyNot() works the answer out afresh from the session, so
 * explain() has to be called again when the session's state changes.
 */
#include "gui/main/homerules.h"

#include "core/directory/directorysession.h"
#include "gui/main/servercommands.h"

#include <QAction>
#include <QVariant>

namespace {
// Where an action keeps its tooltip while it cannot run and says why instead.
constexpr const char *kUsualToolTip = "tenkaroUsualToolTip";
} // namespace

HomeRules::HomeRules(DirectorySession *session, Commands commands)
    : m_session(session), m_commands(std::move(commands))
{
}

QString HomeRules::whyNot(const QAction *action) const
{
    if (!m_session->isOnServer())
        return {};
    if (action == m_commands.changeKey)
        return QStringLiteral("服务器上的钓场库没有密钥：谁能查看、谁能修改，由服务器的管理员设定。");
    if (action == m_commands.upload)
        return QStringLiteral("窗口中已经是服务器上的钓场库；只有钓场库文件可以上传到服务器。");
    if (action == m_commands.restore)
        return QStringLiteral("只有钓场库文件可以从备份恢复；服务器上的钓场库由服务器的管理员恢复。");
    // Tested last, so a command with a reason of its own above gets that one even if it is also
    // among the changing ones.
    if (m_commands.changing.contains(action) && !m_session->mayChange())
        return ServerCommands::kReadOnlyNote;
    return {};
}

void HomeRules::explain() const
{
    QList<QAction *> explained = m_commands.changing;
    explained << m_commands.changeKey << m_commands.upload;
    for (QAction *action : std::as_const(explained)) {
        // The tooltip the command has where it can run comes back with it.
        const QString why = whyNot(action);
        // The property doubles as the mark that a reason is showing. Without this test a second
        // call would save the reason as the usual tooltip.
        const bool saying = action->property(kUsualToolTip).isValid();
        if (!why.isEmpty()) {
            if (!saying)
                action->setProperty(kUsualToolTip, action->toolTip());
            action->setToolTip(why);
        } else if (saying) {
            action->setToolTip(action->property(kUsualToolTip).toString());
            // An invalid QVariant removes the dynamic property, so the next reason saves the
            // tooltip anew.
            action->setProperty(kUsualToolTip, QVariant());
        }
    }
}
