/*
 * Makes a directory database on a private server and runs SQL on it. The constructor builds the
 * rows in a temporary file, then uploads them to the new database, which exec and column query as
 * superuser. A failed creation, upload or statement ends the whole test program through qFatal.
 */
#include "support/serverfixture.h"

#include "core/database/databaseerror.h"
#include "core/directory/serverdirectory.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

ServerFixture::ServerFixture(PrivateServer &server, const QString &sql) : m_server(server)
{
    static int made = 0;
    // The process id keeps test programs apart, the counter the fixtures within one: the second in
    // process 4711 gets directory_4711_2.
    m_database = QStringLiteral("directory_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    if (!m_server.createDatabase(m_database))
        qFatal("%s", qPrintable(m_server.failure()));
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("fidb.db"));
    Fixture::writeFile(path, sql);
    try {
        // Both connections close with this block, before the temporary folder is removed.
        Connection file(directoryConnectionSettings(path, kTestKey));
        Connection directory(settings());
        ServerDirectory::upload(file, directory);
    } catch (const DatabaseError &error) {
        qFatal("uploading the fixture failed: %s", qPrintable(error.message()));
    }
}

ConnectionSettings ServerFixture::settings(const QString &user) const
{
    ConnectionSettings settings;
    settings.server = ServerAddress::parse(uri(user));
    return settings;
}

void ServerFixture::exec(const QString &sql) const
{
    const PrivateServer::Answer answer = m_server.admin(sql, m_database);
    if (!answer.ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(answer.error));
}

QString ServerFixture::column(const QString &sql) const
{
    const PrivateServer::Answer answer = m_server.admin(sql, m_database);
    if (!answer.ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(answer.error));
    QStringList values;
    // Keeps the text before the first bar: rows 3|a and 5|b give 3|5.
    for (const QString &row : answer.rows)
        values.append(row.section(QLatin1Char('|'), 0, 0));
    return values.join(u'|');
}
