// Builds a keyed directory database from SQL text: the schema first, then the
// content, then the short codes of every water name. The database key is the
// program's own setting (FIDB_KEY, or its default). An existing file is never
// touched: the database is written beside it under a temporary name and moved
// into place only when complete.

#include "app/connection.h"
#include "app/databaseerror.h"
#include "app/query.h"
#include "app/settings.h"
#include "text/pinyininitials.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Cannot read %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

void build(const QString &target, const QStringList &sqlFiles)
{
    Connection connection;
    connection.setProviderName(QStringLiteral("SQLite"));
    connection.setDatabase(target);
    connection.setSpecificOption(QStringLiteral("EncryptionKey"), Settings::databaseKey());
    connection.setSpecificOption(QStringLiteral("ClientLibrary"), QStringLiteral("db.db"));
    connection.setCreateDatabase(true);
    connection.open();

    connection.startTransaction();
    for (const QString &file : sqlFiles)
        connection.executeScript(readText(file));

    Query names;
    names.setConnection(&connection);
    names.setFetchAll(true);
    names.setSql(QStringLiteral("select id, reservoir from fish"));
    names.open();
    Query update;
    update.setConnection(&connection);
    update.setSql(QStringLiteral("update fish set jm = :jm where id = :id"));
    for (int r = 0; r < names.recordCount(); ++r) {
        update.setParam(QStringLiteral("jm"), PinyinInitials(names.value(r, 1)));
        update.setParam(QStringLiteral("id"), names.value(r, 0));
        update.execute();
    }
    names.close();
    connection.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: tenkaro-makedb OUTPUT.db SCHEMA.sql [CONTENT.sql ...]\n";
        return 2;
    }
    const QString target = QFileInfo(args.takeFirst()).absoluteFilePath();
    if (QFileInfo::exists(target)) {
        err << target << " exists; it is left as it is.\n";
        return 1;
    }
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        build(partial, args);
    } catch (const DatabaseError &error) {
        QFile::remove(partial);
        err << error.message() << '\n';
        return 1;
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        err << "Cannot write " << target << '\n';
        return 1;
    }
    return 0;
}
