#include "core/directory/writerconnection.h"

std::unique_ptr<Connection> openWriterConnection(const ConnectionSettings &settings, const std::atomic_bool *cancel)
{
    ConnectionSettings writing = settings;
    writing.readOnly = false;
    writing.createIfMissing = false;
    auto connection = std::make_unique<Connection>(writing);
    connection->setStopCheck([cancel] { return cancel && cancel->load(); });
    connection->open();
    // A server's writers wait for each other's locks as long as they are held.
    if (!connection->isServer())
        connection->api()->busy_timeout(connection->handle(), kWriterBusyTimeoutMs);
    return connection;
}
