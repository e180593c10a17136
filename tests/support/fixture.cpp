#include "support/fixture.h"

#include "app/connection.h"
#include "app/query.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}
} // namespace

QString Fixture::schemaSql()
{
    return readFile(QStringLiteral(TENKARO_DATA_DIR "/schema.sql"));
}

QString Fixture::sampleSql()
{
    return readFile(QStringLiteral(TENKARO_DATA_DIR "/sample.sql"));
}

void Fixture::configure(Connection &connection, const QString &path, const QString &key)
{
    connection.setProviderName(QStringLiteral("SQLite"));
    connection.setDatabase(path);
    connection.setSpecificOption(QStringLiteral("EncryptionKey"), key);
    connection.setSpecificOption(QStringLiteral("ClientLibrary"), QStringLiteral("db.db"));
}

Fixture::Fixture(const QString &sql, bool withSchema, const QString &key)
    : m_previous(QDir::currentPath()), m_key(key)
{
    Connection connection;
    configure(connection, databasePath(), key);
    connection.setCreateDatabase(true);
    connection.open();
    if (withSchema)
        connection.executeScript(schemaSql());
    if (!sql.isEmpty())
        connection.executeScript(sql);
    connection.close();
    QDir::setCurrent(m_dir.path());
}

Fixture::~Fixture()
{
    QDir::setCurrent(m_previous);
}

QString Fixture::databasePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("fidb.db"));
}

void Fixture::exec(const QString &sql) const
{
    Connection connection;
    configure(connection, databasePath(), m_key);
    connection.executeScript(sql);
}

QString Fixture::column(const QString &sql) const
{
    Connection connection;
    configure(connection, databasePath(), m_key);
    Query query;
    query.setConnection(&connection);
    query.setFetchAll(true);
    query.setSql(sql);
    query.open();
    QStringList values;
    for (int r = 0; r < query.recordCount(); ++r)
        values.append(query.value(r, 0));
    return values.join(u'|');
}
