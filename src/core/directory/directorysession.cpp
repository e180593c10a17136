#include "core/directory/directorysession.h"

#include "core/database/connection.h"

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
