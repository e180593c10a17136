/*
 * Builds keyed directory databases for tests and reads them back. The constructor fills a database
 * in a temporary folder and makes that folder the process's current one until the destructor
 * restores the earlier one. exec() and column() each use a connection of their own on that file,
 * while a Session keeps one for its lifetime. The free functions look at a file, or spoil it, from
 * outside the database engine.
 */
#include "support/fixture.h"


#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace {
// An unreadable file ends the test program, so that a missing schema is not taken for an empty
// script.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}
} // namespace

QString Fixture::smallDirectory()
{
    return QStringLiteral(
        "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1), (3, '江夏区', 2),"
        " (4, '黄陂区', 2), (5, '荆州市', 1), (6, '洪湖市', 5), (7, '孤儿区', 99), (8, '无上级', ''),"
        " (9, '沙市区', 5);\n"
        "INSERT INTO fish (id, qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time) VALUES"
        " (1, 3, '汤逊湖', '大', '武汉市江夏区水务局', '湖北省武汉市江夏区汤逊湖', '', '', '优', '城中湖', 'TXH', '2015-9-1'),"
        " (2, 3, '斧头湖', '大', '武汉市江夏区水务局', '湖北省武汉市江夏区斧头湖', '', '', '一般', '湖面开阔', 'FTH', '2015-10-1'),"
        " (3, 4, '木兰湖', '中', '武汉市黄陂区水务局', '湖北省武汉市黄陂区木兰湖', '', '', '优', '水质清澈', 'MLH', '2015-7-9'),"
        " (4, 6, '洪湖', '大', '荆州市洪湖市农业局', '湖北省荆州市洪湖市洪湖', '张三', '0716-1234567', '优', '第一大湖', 'HH', '2016-1-3'),"
        " (5, 7, '孤湖', '小', '大武汉市渔场', '某地', '', '', '差', '', 'GH', '2015-12-6');\n");
}

QString Fixture::schemaSql()
{
    return readFile(QStringLiteral(TENKARO_DATA_DIR "/schema.sql"));
}

QString Fixture::sampleSql()
{
    return readFile(QStringLiteral(TENKARO_DATA_DIR "/sample.sql"));
}

Fixture::Fixture(const QString &sql, bool withSchema, const QString &key)
    : m_previous(QDir::currentPath()), m_key(key)
{
    ConnectionSettings settings = directoryConnectionSettings(databasePath(), key);
    settings.createIfMissing = true;
    Connection connection(settings);
    connection.open();
    if (withSchema)
        connection.executeScript(schemaSql());
    if (!sql.isEmpty())
        connection.executeScript(sql);
    connection.close();
    // Comes last, once the file is complete and its connection closed; m_previous was taken before
    // any of this.
    QDir::setCurrent(m_dir.path());
}

QString Fixture::writeFile(const QString &path, const QString &sql, const QString &key, bool withSchema)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ConnectionSettings settings = directoryConnectionSettings(path, key);
    settings.createIfMissing = true;
    Connection connection(settings);
    connection.executeScript((withSchema ? schemaSql() : QString()) + sql);
    return path;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An empty array stands for a file that could not be opened or read; a real digest has 32
    // bytes.
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

int fileMode(const QString &path)
{
    struct stat info {};
    // The mask drops the file type and keeps the permission, set-ID and sticky bits: a regular
    // file's 0100600 gives 0600.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool damageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // In a file of 40960 bytes this replaces bytes 20480 to 22527; a file shorter than 4096 bytes
    // grows.
    return file.seek(file.size() / 2) && file.write(QByteArray(2048, '\x5a')) == 2048;
}

Fixture::~Fixture()
{
    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time m_dir removes it.
    QDir::setCurrent(m_previous);
}

QString Fixture::databasePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("fidb.db"));
}

void Fixture::exec(const QString &sql) const
{
    Connection connection(directoryConnectionSettings(databasePath(), m_key));
    connection.executeScript(sql);
}

QString Fixture::column(const QString &sql) const
{
    Connection connection(directoryConnectionSettings(databasePath(), m_key));
    Statement statement(connection, sql);
    QStringList values;
    while (statement.next())
        values.append(statement.text(0));
    // No rows give an empty string, and so does a single row with an empty value.
    return values.join(u'|');
}

QStringList Session::rows(const QString &sql, const SqlParams &params)
{
    Statement statement(connection, sql, params);
    const int columns = int(statement.columnNames().size());
    QStringList rows;
    while (statement.next()) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(statement.text(c));
        // A "|" inside a cell is not escaped: the cells 1 and "a|b" read as "1|a|b".
        rows.append(cells.join(u'|'));
    }
    return rows;
}
