#include "core/directory/directorysession.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/jobs/jobregistry.h"

DirectorySession::DirectorySession(QObject *parent) : QObject(parent) {}

DirectorySession::~DirectorySession() = default;

void DirectorySession::switchTo(std::unique_ptr<Connection> connection)
{
    emit suspended();
    if (this->connection())
        this->connection()->close();
    // The connection before goes once nothing points to it.
    const std::unique_ptr<Connection> before = std::exchange(m_opened, std::move(connection));
    m_store.setConnection(m_opened.get());
    m_mayChange.reset();
    m_watching = false;
    watchFile();
    emit connectionChanged();
    emit switched();
    emit resumed();
}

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

bool DirectorySession::suspendAlone()
{
    suspend();
    // A job left on the file now has a connection of its own to it.
    if (JobRegistry::instance().mayStart(Job::FileUse::HoldsAlone))
        return true;
    resume();
    return false;
}
