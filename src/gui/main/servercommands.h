#pragma once

#include "core/server/serveraddress.h"

#include <QObject>

#include <functional>
#include <memory>

class DirectorySession;
class QAction;
class QWidget;
class ServerCredentials;

// The commands that take the window to a directory on a server, one action
// each (objectName and getter, for the menus): 打开服务器上的钓场库… asks for
// the server's address and, when the server wants one, the password, and
// shows that directory in the window from then on; 上传到服务器… copies the
// directory file on show, every region and spot, into an empty database on
// a server in one transaction (in the background, shown in the progress
// strip), then offers to open it there.
class ServerCommands : public QObject {
    Q_OBJECT
public:
    ServerCommands(QWidget *window, DirectorySession *session, std::function<void(const QString &)> setStatus,
                   QObject *parent = nullptr);

    // What the commands that would change the directory say, and the
    // status line, for a member whose account may only look.
    static inline const QString kReadOnlyNote =
        QStringLiteral("您的账户只能查看服务器上的钓场库，不能修改；需要修改时，请向服务器的管理员询问。");

    QAction *openServerAction() const { return m_open; }
    QAction *uploadAction() const { return m_upload; }

public slots:
    void openServer();
    void upload();
    // The same, without asking for the address.
    void openServerAt(const ServerAddress &address);
    void uploadTo(const ServerAddress &address);

private:
    // Shows the directory at `address` through a session logged in with
    // `credentials`, once its tables are found there.
    void open(const ServerAddress &address, std::shared_ptr<const ServerCredentials> credentials);

    QWidget *m_window;
    DirectorySession *m_session;
    std::function<void(const QString &)> m_setStatus;
    QAction *m_open;
    QAction *m_upload;
};
