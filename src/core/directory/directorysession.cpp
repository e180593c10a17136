#include "core/directory/directorysession.h"

#include "core/database/connection.h"

#include <QFileInfo>

void DirectorySession::watchFile()
{
    if (!connection())
        return;
    m_watching = true;
    m_file = FileIdentity::of(QFileInfo(connection()->settings().databasePath).absoluteFilePath());
}

bool DirectorySession::checkFile()
{
    if (!m_watching || !connection() || connection()->inTransaction())
        return true;
    const std::optional<FileIdentity> noted = m_file;
    watchFile();
    if (m_file == noted)
        return true;
    connection()->close();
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
