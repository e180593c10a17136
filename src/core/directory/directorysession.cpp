#include "core/directory/directorysession.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"

DirectorySession::DirectorySession(QObject *parent) : QObject(parent) {}

DirectorySession::~DirectorySession() = default;

void DirectorySession::watchFile()
{
    if (!connection())
        return;
    m_watching = true;
    connection()->noteFile();
}

bool DirectorySession::checkFile()
{
    if (!m_watching || !connection() || connection()->inTransaction() || !connection()->followFile())
        return true;
    emit replaced();
    return false;
}

void DirectorySession::suspend()
{
    emit suspended();
    if (connection())
        connection()->close();
}

void DirectorySession::resume()
{
    // The work may have put a file of its own under the name (a back-up put
    // back): that is not another program's doing.
    watchFile();
    emit resumed();
}

void DirectorySession::openElsewhere(std::unique_ptr<Connection> connection)
{
    m_watching = false;
    std::unique_ptr<Connection> before = std::exchange(m_ownConnection, std::move(connection));
    setConnection(m_ownConnection.get());
    emit homeChanged();
}

bool DirectorySession::isOnServer() const
{
    return connection() && connection()->isServer();
}

QString DirectorySession::shownName() const
{
    return connection() ? connection()->settings().shownName() : QString();
}

bool DirectorySession::mayChange()
{
    if (!isOnServer())
        return true;
    if (!m_mayChange) {
        try {
            m_mayChange = m_store.mayChange();
        } catch (const DatabaseError &) {
            return true;
        }
    }
    return *m_mayChange;
}
