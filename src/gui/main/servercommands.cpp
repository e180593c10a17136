/*
 * Opens a server's directory in the window, or copies the open directory file to a server as a
 * job. Both ways start with an address and sign in through ServerUnlock::run, which yields the
 * credentials that later connections share. Opening ends in the session switching to a new
 * connection. Uploading works on two connections of its own and, once done, may go on to open with
 * the same credentials.
 */
#include "gui/main/servercommands.h"

#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/directory/serverdirectory.h"
#include "core/jobs/job.h"
#include "gui/commandguard.h"
#include "gui/dialogs/serveraddressdialog.h"
#include "gui/main/serverunlock.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>

namespace {

// The credentials are shared, not copied, so each connection made from these settings refers to
// the same object.
ConnectionSettings serverSettings(const ServerAddress &address, std::shared_ptr<const ServerCredentials> credentials)
{
    ConnectionSettings settings;
    settings.server = address;
    settings.credentials = std::move(credentials);
    return settings;
}

} // namespace

ServerCommands::ServerCommands(QWidget *window, DirectorySession *session,
                               std::function<void(const QString &)> setStatus, QObject *parent)
    : QObject(parent), m_window(window), m_session(session), m_setStatus(std::move(setStatus))
{
    m_open = new QAction(QStringLiteral("打开服务器上的钓场库…"), this);
    m_open->setObjectName(QStringLiteral("openServerAction"));
    m_open->setToolTip(QStringLiteral("打开协会放在 PostgreSQL 服务器上、多人共用的钓场库"));
    connect(m_open, &QAction::triggered, this, &ServerCommands::openServer);
    m_upload = new QAction(QStringLiteral("上传到服务器…"), this);
    m_upload->setObjectName(QStringLiteral("uploadToServerAction"));
    m_upload->setToolTip(QStringLiteral("把这个钓场库文件的全部区域和钓场复制到服务器上一个空的钓场库"));
    connect(m_upload, &QAction::triggered, this, &ServerCommands::upload);
    for (QAction *action : {m_open, m_upload})
        action->setIconVisibleInMenu(false);
}

void ServerCommands::openServer()
{
    CommandGuard::run([this] {
        ServerAddressDialog dialog(ServerAddressDialog::Purpose::Open, m_window);
        // No address means there is nothing to open, and the command ends without a message.
        if (const std::optional<ServerAddress> address = dialog.ask())
            openServerAt(*address);
    });
}

void ServerCommands::openServerAt(const ServerAddress &address)
{
    // As a public slot this can be called directly, so it has a guard of its own; coming from
    // openServer, the two guards nest. An empty result from the sign-in means the user cancelled,
    // and the window stays as it is.
    CommandGuard::run([&] {
        if (const std::optional<ServerSignIn::SignedIn> signedIn = ServerUnlock::run(address, m_window))
            open(address, signedIn->credentials);
    });
}

// openDirectory is evaluated as the argument of switchTo, so when it throws, the switch is never
// called. There is no guard here: both callers run this inside CommandGuard::run, and a new caller
// must do the same.
void ServerCommands::open(const ServerAddress &address, std::shared_ptr<const ServerCredentials> credentials)
{
    // A database without the directory's tables says so, and the window
    // stays with what it shows.
    // The status line says so once its spots are listed.
    m_session->switchTo(ServerUnlock::openDirectory(address, std::move(credentials)));
}

void ServerCommands::upload()
{
    CommandGuard::run([this] {
        if (m_session->isOnServer()) {
            MessageBox::information(m_window, QStringLiteral("窗口中已经是服务器上的钓场库；只有钓场库文件可以上传到服务器。"));
            return;
        }
        ServerAddressDialog dialog(ServerAddressDialog::Purpose::Upload, m_window);
        if (const std::optional<ServerAddress> address = dialog.ask())
            uploadTo(*address);
    });
}

void ServerCommands::uploadTo(const ServerAddress &address)
{
    CommandGuard::run([&] {
        Connection *connection = m_session->connection();
        // Tested again because this slot can be reached without upload(). There must be a
        // connection, and it must be to a file.
        if (!connection || connection->isServer())
            return;
        const std::optional<ServerSignIn::SignedIn> signedIn = ServerUnlock::run(address, m_window);
        if (!signedIn)
            return;
        const std::shared_ptr<const ServerCredentials> credentials = signedIn->credentials;
        // Only the settings are taken from the window's connection; the job opens its own from
        // them. The copy is made read-only, which leaves the window's own connection as it was.
        ConnectionSettings file = connection->settings();
        file.readOnly = true;
        const ConnectionSettings server = serverSettings(address, credentials);
        // The handlers for failure and cancelling are connected before run, so neither outcome can
        // come too early to be heard.
        auto *job = new Job(QStringLiteral("正在上传到服务器……"), Job::FileUse::Reads, this);
        job->setUnfinished(QStringLiteral("上传"));
        connect(job, &Job::failed, this, [this](const QString &message) { MessageBox::critical(m_window, message); });
        connect(job, &Job::cancelled, this,
                [this] { m_setStatus(QStringLiteral("上传已取消，服务器上没有写入任何内容。")); });
        // Everything the job needs is captured by value, since uploadTo can return while the
        // copying goes on. The address, a reference parameter here, is copied into the completion
        // handler for the same reason.
        job->run(
            [file, server](const Job::Control &control) {
                Connection from(file);
                Connection to(server);
                // Cancelling is noticed in two places: through the stop checks of both
                // connections, and between progress reports, where returning false tells the
                // upload to end.
                from.setStopCheck([&] { return control.isCancelled(); });
                to.setStopCheck([&] { return control.isCancelled(); });
                return ServerDirectory::upload(from, to, [&](int rows) {
                    control.report(QStringLiteral("正在上传到服务器…… 已复制 %1 行").arg(rows));
                    return !control.isCancelled();
                });
            },
            [this, address, credentials](const ServerDirectory::Uploaded &uploaded) {
                QString text = QStringLiteral("已把 %1 个区域、%2 处钓场上传到服务器上的钓场库 %3。")
                                   .arg(uploaded.counts.regions)
                                   .arg(uploaded.counts.spots)
                                   .arg(ShownText::bounded(address.shown()));
                // The status line gets the short text. The tables left out are added afterwards,
                // for the dialog only.
                m_setStatus(text);
                if (!uploaded.leftOut.isEmpty())
                    text += QStringLiteral("\n文件中的表 %1 没有上传：服务器上的钓场库还没有存放这些内容的地方。")
                                .arg(ShownText::bounded(uploaded.leftOut.join(QStringLiteral("、"))));
                // This runs after uploadTo's guard has ended, so opening needs a new one. The
                // credentials from the upload are used again, which spares the user a second
                // question for the password; any answer but Ok leaves the window on the file.
                if (MessageBox::confirm(m_window, text + QStringLiteral("\n\n要现在在窗口中打开服务器上的这个钓场库吗？"))
                    == MessageBox::Ok)
                    CommandGuard::run([&] { open(address, credentials); });
            });
    });
}
